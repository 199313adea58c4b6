// The desktop's work beside the main thread: a thread of its own.
#include "platform/Threads.h"

std::thread runAside(void (*work)())
{
    return std::thread(work);
}
