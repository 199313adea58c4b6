// The game's window under X11: tells the desktop whose window it is (its class, which the taskbar matches
// to the menu entry, and its icon), reads the usable area and the decorations from the window manager, the
// monitors from Xinerama and the scaling from the X resources, and whether the player maximised the window
// or made it fullscreen.
#include "platform/Window.h"

#include "platform/linux/DesktopScale.h"
#include "platform/linux/WindowIcons.h"

#include <GL/glx.h>
#include <png.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <algorithm>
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

// The X connection and window the toolkit draws the game in: it draws straight into its window, so the
// current drawable is the window itself. Null before the window exists.
struct CurrentWindow {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    explicit operator bool() const { return display && window; }
};

// A property of 32-bit values (cardinals or atoms), each in a long as Xlib hands them; empty when the window
// has none of that name and type, as without a window manager.
std::vector<long> longsOf(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &left, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
}

// The current virtual desktop's usable area (_NET_WORKAREA holds one for each desktop), or the whole screen
// where no window manager says otherwise.
ScreenArea workArea(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const ScreenArea screen{0, 0, DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display))};
    const std::vector<long> areas = longsOf(display, root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<long> current = longsOf(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const std::size_t at = 4 * std::size_t(current.empty() ? 0 : std::max(current[0], 0L));
    if (at + 4 > areas.size() || areas[at + 2] <= 0 || areas[at + 3] <= 0) return screen;
    return {int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3])};
}

// The monitors, as Xinerama lists them: an Xorg server answers from RandR, the primary monitor first. None
// where the server has no Xinerama.
std::vector<ScreenArea> monitors(Display* display)
{
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    std::vector<ScreenArea> areas;
    for (int i = 0; heads && i < count; ++i)
        areas.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
    if (heads) XFree(heads);
    return areas;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Whether a window manager runs that tells each window its frame (_NET_FRAME_EXTENTS). A running manager
// names its check window on the root, and the check window names itself; a manager that has gone may leave
// the root naming a window that no longer exists, which X answers with an error, kept from ending the game.
bool managerTellsFrames(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const std::vector<long> check = longsOf(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.size() != 1) return false;
    XSync(display, False);
    const auto previousHandler = XSetErrorHandler(ignoreErrors);
    const std::vector<long> itself =
        longsOf(display, Window(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (itself != check) return false;
    const std::vector<long> supported = longsOf(display, root, "_NET_SUPPORTED", XA_ATOM);
    return std::count(supported.begin(), supported.end(),
                      long(XInternAtom(display, "_NET_FRAME_EXTENTS", False))) > 0;
}

} // namespace

void identifyWindow()
{
    const CurrentWindow game;
    if (!game) return;

    char name[] = "duskmere";
    char className[] = "Duskmere";
    XClassHint hint{name, className};
    XSetClassHint(game.display, game.window, &hint);

    std::vector<long> icons;
    for (std::size_t i = 0; i < windowIconCount; ++i)
        appendIcon(icons, windowIcons[i]);
    if (!icons.empty())
        XChangeProperty(game.display, game.window, XInternAtom(game.display, "_NET_WM_ICON", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(icons.data()), static_cast<int>(icons.size()));
    XFlush(game.display);
}

std::optional<Desktop> desktop()
{
    const CurrentWindow game;
    if (!game) return std::nullopt;
    Desktop desktop;
    desktop.usable = workArea(game.display);
    desktop.monitors = monitors(game.display);
    // Left, right, top, bottom, as the window manager framed the window; none without a manager. A manager
    // may set them a moment after it has mapped the window: until then they are not yet told.
    const std::vector<long> extents = longsOf(game.display, game.window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() == 4)
        desktop.decorations = {int(extents[0]), int(extents[1]), int(extents[2]), int(extents[3])};
    else
        desktop.decorationsTold = !managerTellsFrames(game.display);
    desktop.scale = scaleFromResources(XResourceManagerString(game.display));
    return desktop;
}

bool windowMaximisedOrFullscreen()
{
    const CurrentWindow game;
    if (!game) return false;
    const std::vector<long> states = longsOf(game.display, game.window, "_NET_WM_STATE", XA_ATOM);
    const auto has = [&](const char* name) {
        return std::count(states.begin(), states.end(), long(XInternAtom(game.display, name, False))) > 0;
    };
    // Maximised along one axis only, the manager still holds that side's length.
    return has("_NET_WM_STATE_FULLSCREEN") || has("_NET_WM_STATE_MAXIMIZED_VERT") ||
           has("_NET_WM_STATE_MAXIMIZED_HORZ");
}
