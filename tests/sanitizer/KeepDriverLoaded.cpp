// Sanitizer builds only: keeps Mesa's software driver loaded to the end, so that leak reports name it.
// The driver is unloaded when the window's display closes, before the leak check runs; a report from
// inside it would then point into an unknown module, which no suppression can name.
#include <dlfcn.h>

namespace {

const bool driverKept = dlopen(MESA_SOFTWARE_DRIVER, RTLD_NOW | RTLD_NODELETE) != nullptr;

} // namespace
