// Preloaded into a measured program: appends the monotonic time of each buffer swap to the file that
// DUSKMERE_SWAP_LOG names, so frames are counted from outside without the program's help.
#include <GL/glx.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

// Over an hour of frames at any rate seen here; past it the log stops growing instead of filling the disc.
constexpr std::uint64_t mostRecords = std::uint64_t(1) << 22;

int logFile = -1;
std::uint64_t records = 0;
SwapBuffers realSwapBuffers = nullptr;

// Opened before main, so that the first frame pays no more than a write, as every later one does.
__attribute__((constructor)) void openLog()
{
    const char* path = std::getenv("DUSKMERE_SWAP_LOG");
    if (path && *path) logFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

} // namespace

// One 8-byte write per swap to a file opened for appending: records never interleave, a reader that keeps
// whole records only sees them in order, and a reader that falls behind never holds the program up.
extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    if (!realSwapBuffers) realSwapBuffers = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (realSwapBuffers) realSwapBuffers(display, drawable);
    if (logFile < 0 || records >= mostRecords) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(logFile, &nanoseconds, sizeof nanoseconds) == sizeof nanoseconds) ++records;
}
