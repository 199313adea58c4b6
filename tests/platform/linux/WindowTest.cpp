// Tests of what the game's window tells the desktop (its class and its icons) and learns of it (the usable
// area, the decorations, whether a window manager has yet to tell them, and whether it is maximised or
// fullscreen), against the X server; of the window fitted again when they come late; and of a resize undone.
#include "platform/Window.h"

#include "platform/desktop/PngTexture.h"
#include "platform/linux/WindowIcons.h"
#include "presentation/Camera.h"
#include "shell/GameWindow.h"

#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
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
        EXPECT_TRUE(told->decorationsTold) << what;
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

namespace {

// A window manager's word that it runs, as the test sets it: a check window that names itself, named on the
// root, and the root's list of what the manager supports. Taken away again however the test ends.
class ManagerForATest {
public:
    explicit ManagerForATest(std::vector<long> supported)
        : display(glXGetCurrentDisplay()), check(checkWindow(display)),
          named(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {long(check)}),
          list(DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, std::move(supported))
    {
    }
    // Its properties go with it.
    ~ManagerForATest() { XDestroyWindow(display, check); }
    ManagerForATest(const ManagerForATest&) = delete;
    ManagerForATest& operator=(const ManagerForATest&) = delete;

private:
    static Window checkWindow(Display* display)
    {
        const Window check = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const long itself = long(check);
        XChangeProperty(display, check, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&itself), 1);
        return check;
    }

    Display* display;
    Window check;
    PropertyForATest named;
    PropertyForATest list;
};

// The window's size as the X server has it now, whatever the toolkit has heard of it yet.
std::array<int, 2> serverSize()
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &attributes);
    return {attributes.width, attributes.height};
}

} // namespace

TEST(LinuxWindowTest, DecorationsAreNotYetToldWhileARunningManagerThatTellsThemHasNot)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    const Window root = DefaultRootWindow(display);
    const auto expectTold = [](const char* what, bool told, Decorations decorations) {
        const std::optional<Desktop> desktopNow = desktop();
        ASSERT_TRUE(desktopNow) << what;
        EXPECT_EQ(desktopNow->decorationsTold, told) << what;
        EXPECT_EQ(desktopNow->decorations.left, decorations.left) << what;
        EXPECT_EQ(desktopNow->decorations.right, decorations.right) << what;
        EXPECT_EQ(desktopNow->decorations.top, decorations.top) << what;
        EXPECT_EQ(desktopNow->decorations.bottom, decorations.bottom) << what;
    };
    {
        const ManagerForATest manager({long(atom("_NET_WM_STATE")), long(atom("_NET_FRAME_EXTENTS"))});
        expectTold("a manager that has yet to frame the window", false, {});
        const PropertyForATest frame(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, {1, 1, 20, 4});
        expectTold("the manager's frame", true, {1, 1, 20, 4});
    }
    {
        const ManagerForATest manager({long(atom("_NET_WM_STATE"))});
        expectTold("a manager that tells no frames", true, {});
    }
    {
        // A manager that has gone leaves the root naming a window that no longer exists.
        const Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, gone);
        const PropertyForATest named(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {long(gone)});
        const PropertyForATest supported(root, "_NET_SUPPORTED", XA_ATOM, {long(atom("_NET_FRAME_EXTENTS"))});
        expectTold("a manager gone, its check window with it", true, {});
    }
    {
        // ... or naming a window that is no manager's, which names no check window.
        const PropertyForATest named(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {long(window)});
        const PropertyForATest supported(root, "_NET_SUPPORTED", XA_ATOM, {long(atom("_NET_FRAME_EXTENTS"))});
        expectTold("a manager gone, its check window another's now", true, {});
    }
}

// A manager that tells the frame a moment after the window shows: the window waits for it. One that tells it
// only after the wait: the window is fitted without decorations, and again, once, when they come. Xvfb here
// grants every size and place, as no manager holds them.
TEST(LinuxWindowTest, DecorationsToldLateAreWaitedForOrFitTheWindowAgainOnce)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    // A work area that holds the 1024 by 768 window with no decorations, but not with these.
    auto area = std::make_unique<PropertyForATest>(DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL,
                                                   std::vector<long>{0, 0, 1280, 800});
    const std::vector<long> decorations{10, 10, 40, 10};
    // The look for late decorations the window's opening set the toolkit's timer for runs now, if it has not
    // yet, so that no look but the test's own fits the window.
    const int due = glutGet(GLUT_ELAPSED_TIME) + int(decorationsCheckMs);
    while (glutGet(GLUT_ELAPSED_TIME) <= due) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        const ManagerForATest manager({long(atom("_NET_FRAME_EXTENTS"))});
        // The manager, on a connection of its own, tells them a twentieth of a second into the wait.
        std::thread tellsLate([&] {
            Display* own = XOpenDisplay(DisplayString(display));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            XChangeProperty(own, window, XInternAtom(own, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(decorations.data()), 4);
            XCloseDisplay(own);
        });
        fitGameWindow();
        tellsLate.join();
        EXPECT_TRUE(cameraSees(1000, 750)) << "not fitted by the decorations told during the wait";
        EXPECT_FALSE(fitWhenDecorationsArrive()) << "looking for decorations told already";
        XDeleteProperty(display, window, atom("_NET_FRAME_EXTENTS"));
    }
    {
        const ManagerForATest manager({long(atom("_NET_FRAME_EXTENTS"))});
        fitGameWindow();
        ASSERT_TRUE(cameraSees(1024, 768));
        EXPECT_TRUE(fitWhenDecorationsArrive()) << "stopped looking before the decorations came";
        const PropertyForATest frame(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, decorations);
        EXPECT_FALSE(fitWhenDecorationsArrive()) << "still looking once they came";
        EXPECT_TRUE(cameraSees(1000, 750)) << "not fitted again by the decorations";
        EXPECT_FALSE(fitWhenDecorationsArrive()) << "looking again after the second fit";
    }
    {
        // Made fullscreen before they come, the window stays as the player holds it.
        const ManagerForATest manager({long(atom("_NET_FRAME_EXTENTS"))});
        fitGameWindow();
        // The toolkit carries out its requests of the window as it next handles events.
        ASSERT_TRUE(cameraSees(1024, 768));
        const PropertyForATest state(window, "_NET_WM_STATE", XA_ATOM,
                                     {long(atom("_NET_WM_STATE_FULLSCREEN"))});
        XResizeWindow(display, window, 1280, 1024);
        ASSERT_TRUE(cameraSees(1280, 1024));
        const PropertyForATest frame(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, decorations);
        EXPECT_FALSE(fitWhenDecorationsArrive());
        for (int turn = 0; turn < 50; ++turn)
            glutMainLoopEvent();
        XSync(display, False);
        EXPECT_EQ(serverSize()[0], 1280) << "asked for a size of its own while fullscreen";
    }
    {
        // Decorations that never come: the window stops looking for them after its hundred looks.
        const ManagerForATest manager({long(atom("_NET_FRAME_EXTENTS"))});
        fitGameWindow();
        int looks = 1;
        while (fitWhenDecorationsArrive() && looks < 1000)
            ++looks;
        EXPECT_EQ(looks, 100);
    }
    // Back as every other test has it: 1024 by 768 at (100, 100), as no manager frames it.
    area.reset();
    fitGameWindow();
    XResizeWindow(display, window, 1024, 768);
    EXPECT_TRUE(cameraSees(1024, 768));
}

// As a player dragging one edge does: the other side keeps its length.
TEST(LinuxWindowTest, AResizeOfOneSideAloneIsUndone)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    for (const std::array<int, 2> size : {std::array<int, 2>{900, 768}, {1024, 700}}) {
        XResizeWindow(display, window, size[0], size[1]);
        XSync(display, False);
        ASSERT_EQ(serverSize(), size);
        bool back = false;
        for (int turn = 0; turn < 2000 && !back; ++turn) {
            glutMainLoopEvent();
            back = serverSize() == std::array<int, 2>{1024, 768} && Camera::instance()->width() == 1024;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(back) << size[0] << " by " << size[1] << " not undone: the window is " << serverSize()[0]
                          << " by " << serverSize()[1];
    }
}
