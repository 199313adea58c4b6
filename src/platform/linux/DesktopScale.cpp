// The scaling the player chose for an X11 desktop, as the desktop tells it to every X11 program.
#include "platform/linux/DesktopScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cctype>
#include <cstdlib>

namespace {

// The pixels of an inch at 100 %, and at the largest scaling taken, 500 %.
constexpr double unscaledDpi = 96;
constexpr double largestDpi = 480;

} // namespace

double scaleFromResources(const char* resources)
{
    if (!resources) return 1;
    // Xlib's own reader of resources, as every other toolkit reads them: comments, spacing and wildcards
    // as X defines them. It needs no display.
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        dpi = std::strtod(value.addr, &end);
        while (end != value.addr && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        // A number with more after it ("144abc") is no number.
        if (end == value.addr || *end != '\0') dpi = 0;
    }
    if (database) XrmDestroyDatabase(database);
    // Comparisons with a value that is no number are false: it falls through to 1 too.
    return dpi >= unscaledDpi && dpi <= largestDpi ? dpi / unscaledDpi : 1;
}
