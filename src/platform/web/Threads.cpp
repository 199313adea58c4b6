// A page's work beside the main thread: a page has one thread, so the work runs at once.
#include "platform/Threads.h"

std::thread runAside(void (*work)())
{
    work();
    return std::thread();
}
