// Tells the desktop whose window this is: its class, which the taskbar matches to the menu entry, and its
// icon. Its size is the window manager's to refuse.
#include "platform/linux/WindowIdentity.h"

#include "platform/Window.h"

#include <GL/glx.h>
#include <png.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <vector>

namespace {

// Appends one icon as _NET_WM_ICON lists it: width, height, then every pixel as 0xAARRGGBB, the top row
// first. Xlib takes 32-bit properties as longs, whatever a long's size. A file that does not decode adds
// nothing.
void appendIcon(std::vector<long>& cardinals, const EmbeddedPng& png)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.bytes, png.size)) return;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return;
    cardinals.push_back(image.width);
    cardinals.push_back(image.height);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        cardinals.push_back(long(rgba[i + 3]) << 24 | long(rgba[i]) << 16 | long(rgba[i + 1]) << 8 |
                            rgba[i + 2]);
}

} // namespace

void identifyWindow()
{
    Display* display = glXGetCurrentDisplay();
    // The toolkit draws straight into its window, so the current drawable is the window itself.
    const Window window = glXGetCurrentDrawable();
    if (!display || !window) return;

    char name[] = "duskmere";
    char className[] = "Duskmere";
    XClassHint hint{name, className};
    XSetClassHint(display, window, &hint);

    std::vector<long> icons;
    for (std::size_t i = 0; i < windowIconCount; ++i)
        appendIcon(icons, windowIcons[i]);
    if (!icons.empty())
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(icons.data()),
                        static_cast<int>(icons.size()));
    XFlush(display);
}

bool windowMaximised()
{
    return false;
}
