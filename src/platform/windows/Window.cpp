// The game's window on Windows: the game's icon, built into the program, in the title bar, the taskbar and
// the task switcher; the work area, the decorations and the scaling it opens into; and whether the player
// has maximised it or made it cover the screen.
#include "platform/Window.h"

#include <windows.h>

namespace {

// The icon the resource script (duskmere.rc.in) builds in. freeglut gives its window class the icon of this
// name; setting it on the window as well picks the size each place shows, rather than one scaled.
const wchar_t iconName[] = L"GLUT_ICON";

// freeglut's style for a top-level window with a title bar and borders.
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The pixels of an inch at 100 %.
constexpr double unscaledDpi = 96;

// The toolkit draws straight into its window, so the current device context is the window's.
HWND gameWindow()
{
    return WindowFromDC(wglGetCurrentDC());
}

void setIcon(HWND window, WPARAM which, int widthMetric, int heightMetric)
{
    // Not shared, so that each size is drawn from its own picture; the window keeps them while it lives.
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), iconName, IMAGE_ICON, GetSystemMetrics(widthMetric),
                             GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR);
    if (icon) SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
}

// Whether the window covers the whole of its monitor, as a window made fullscreen does. Wine, for one, keeps
// a strip of the window's own decorations within the screen when the X window manager makes it fullscreen, so
// the drawing area alone does not cover it.
bool coversItsMonitor(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT area{};
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(window, &area))
        return false;
    return area.left <= monitor.rcMonitor.left && area.top <= monitor.rcMonitor.top &&
           area.right >= monitor.rcMonitor.right && area.bottom >= monitor.rcMonitor.bottom;
}

} // namespace

void identifyWindow()
{
    const HWND window = gameWindow();
    if (!window) return;
    setIcon(window, ICON_BIG, SM_CXICON, SM_CYICON);
    setIcon(window, ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
}

// The program's manifest declares it aware of the system's scaling, so every figure here is in the screen's
// own pixels, and Windows does not stretch the window.
std::optional<Desktop> desktop()
{
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return std::nullopt;
    Desktop desktop;
    desktop.usable = {int(work.left), int(work.top), int(work.right - work.left),
                      int(work.bottom - work.top)};
    RECT frame{0, 0, 0, 0};
    if (AdjustWindowRectEx(&frame, windowStyle, FALSE, 0))
        desktop.decorations = {int(-frame.left), int(frame.right), int(-frame.top), int(frame.bottom)};
    if (const HDC screen = GetDC(nullptr)) {
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        if (dpi > 0) desktop.scale = dpi / unscaledDpi;
    }
    return desktop;
}

bool windowMaximisedOrFullscreen()
{
    const HWND window = gameWindow();
    return window && (IsZoomed(window) || coversItsMonitor(window));
}
