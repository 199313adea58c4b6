// Tests of what the game's window tells the desktop (its class and its icons) and learns of it (the usable
// area, the decorations, and whether it is maximised or fullscreen), against the X server.
#include "platform/linux/WindowIcons.h"

#include "platform/Window.h"
#include "platform/desktop/PngTexture.h"
#include "presentation/Camera.h"

#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool) would clash with GoogleTest's own names, so its headers come after it.
#include <GL/glx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The drawing tests' window was opened as the game opens its own.
TEST(LinuxWindowTest, TheWindowCarriesTheGamesClassAndEachIconPixelForPixel)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    ASSERT_TRUE(display && window);

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, window, &hint), 0);
    EXPECT_STREQ(hint.res_name, "duskmere");
    EXPECT_STREQ(hint.res_class, "Duskmere");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                                 False, XA_CARDINAL, &type, &format, &count, &left, &data),
              Success);
    ASSERT_TRUE(data);
    // Each 32-bit value comes back in a long, sign-extended where longs are wider.
    const std::vector<unsigned long> icons(reinterpret_cast<unsigned long*>(data),
                                           reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    EXPECT_EQ(format, 32);
    EXPECT_EQ(left, 0u);

    std::size_t at = 0;
    for (unsigned size : {48u, 64u, 128u}) {
        ASSERT_LE(at + 2, icons.size()) << "no icon of " << size;
        EXPECT_EQ(icons[at], size);
        EXPECT_EQ(icons[at + 1], size);
        at += 2;
        const std::string path = DUSKMERE_SOURCE_DIR "/data/icons/duskmere-" + std::to_string(size) + ".png";
        const DecodedPng png = decodePng(path.c_str(), 1024);
        ASSERT_EQ(png.pixels.size(), std::size_t(size) * size * 4) << path;
        ASSERT_LE(at + std::size_t(size) * size, icons.size());
        int wrong = 0;
        for (std::size_t i = 0; i < std::size_t(size) * size; ++i) {
            const unsigned char* p = &png.pixels[i * 4];
            const unsigned long argb = (unsigned long)p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2];
            if ((icons[at + i] & 0xffffffffUL) != argb) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "pixels of the " << size << " icon not as 0xAARRGGBB, top row first";
        at += std::size_t(size) * size;
    }
    EXPECT_EQ(at, icons.size());
}

namespace {

// Sets a property of 32-bit values on a window for as long as it lives, as a window manager would, and takes
// it away again however the test ends.
class PropertyForATest {
public:
    PropertyForATest(Window window, const char* name, Atom type, std::vector<long> values)
        : display(glXGetCurrentDisplay()), window(window), name(XInternAtom(display, name, False))
    {
        XChangeProperty(display, window, this->name, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display, False);
    }
    ~PropertyForATest()
    {
        XDeleteProperty(display, window, name);
        XSync(display, False);
    }
    PropertyForATest(const PropertyForATest&) = delete;
    PropertyForATest& operator=(const PropertyForATest&) = delete;

private:
    Display* display;
    Window window;
    Atom name;
};

Atom atom(const char* name)
{
    return XInternAtom(glXGetCurrentDisplay(), name, False);
}

// Until the toolkit has told the camera the window's size, through the reshape callback; false after ten
// seconds.
bool cameraSees(int w, int h)
{
    for (int turn = 0; turn < 2000; ++turn) {
        glutMainLoopEvent();
        if (Camera::instance()->width() == Camera::largestPictureWithin(w, h).width &&
            glutGet(GLUT_WINDOW_WIDTH) == w && glutGet(GLUT_WINDOW_HEIGHT) == h)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

// Xvfb here has no window manager: the tests set the manager's properties themselves.
TEST(LinuxWindowTest, TheDesktopIsTheManagersWorkAreaAndFrameElseTheWholeScreen)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    const Window root = DefaultRootWindow(display);
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    const auto expectDesktop = [](const char* what, ScreenArea usable, Decorations decorations) {
        const std::optional<Desktop> told = desktop();
        ASSERT_TRUE(told) << what;
        EXPECT_EQ(told->usable.left, usable.left) << what;
        EXPECT_EQ(told->usable.top, usable.top) << what;
        EXPECT_EQ(told->usable.width, usable.width) << what;
        EXPECT_EQ(told->usable.height, usable.height) << what;
        EXPECT_EQ(told->decorations.left, decorations.left) << what;
        EXPECT_EQ(told->decorations.right, decorations.right) << what;
        EXPECT_EQ(told->decorations.top, decorations.top) << what;
        EXPECT_EQ(told->decorations.bottom, decorations.bottom) << what;
        EXPECT_EQ(told->scale, 1) << what;
    };
    expectDesktop("no window manager", {0, 0, screenW, screenH}, {});
    {
        // Two virtual desktops, the second one current, with a panel on its left and one at its bottom.
        const PropertyForATest areas(root, "_NET_WORKAREA", XA_CARDINAL, {0, 0, 1366, 728, 48, 0, 1318, 700});
        const PropertyForATest current(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, {1});
        const PropertyForATest frame(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, {1, 2, 20, 5});
        expectDesktop("a manager's work area and frame", {48, 0, 1318, 700}, {1, 2, 20, 5});
    }
    {
        const PropertyForATest areas(root, "_NET_WORKAREA", XA_CARDINAL, {0, 0, 1366});
        expectDesktop("a work area cut short", {0, 0, screenW, screenH}, {});
    }
}

TEST(LinuxWindowTest, MaximisedOrFullscreenTheWindowIsNotAskedBackToItsSize)
{
    const Window window = glXGetCurrentDrawable();
    struct Case {
        std::vector<long> states;
        bool held;
    };
    for (const Case& c :
         {Case{{}, false}, Case{{long(atom("_NET_WM_STATE_ABOVE"))}, false},
          Case{{long(atom("_NET_WM_STATE_FULLSCREEN"))}, true},
          Case{{long(atom("_NET_WM_STATE_MAXIMIZED_VERT")), long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"))},
               true},
          Case{{long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"))}, true}}) {
        const PropertyForATest state(window, "_NET_WM_STATE", XA_ATOM, c.states);
        EXPECT_EQ(windowMaximisedOrFullscreen(), c.held) << c.states.size() << " states";
    }
    EXPECT_FALSE(windowMaximisedOrFullscreen()) << "no state at all";

    // Without a manager X grants every size; fullscreen, the camera takes the size it is given and asks for
    // no other, where it would otherwise have asked for 1024 by 768 at once.
    Display* display = glXGetCurrentDisplay();
    {
        const PropertyForATest state(window, "_NET_WM_STATE", XA_ATOM,
                                     {long(atom("_NET_WM_STATE_FULLSCREEN"))});
        XResizeWindow(display, window, 1000, 750);
        XSync(display, False);
        ASSERT_TRUE(cameraSees(1000, 750));
        for (int turn = 0; turn < 50; ++turn)
            glutMainLoopEvent();
        XSync(display, False);
        for (int turn = 0; turn < 50; ++turn)
            glutMainLoopEvent();
        EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 1000) << "asked back while fullscreen";
    }
    XResizeWindow(display, window, 1024, 768);
    XSync(display, False);
    ASSERT_TRUE(cameraSees(1024, 768));
}
