// The game's window on Windows: the game's icon, built into the program, in the title bar, the taskbar and
// the task switcher; and whether the player has maximised it.
#include "platform/Window.h"

#include <windows.h>

namespace {

// The icon the resource script (duskmere.rc.in) builds in. freeglut gives its window class the icon of this
// name; setting it on the window as well picks the size each place shows, rather than one scaled.
const wchar_t iconName[] = L"GLUT_ICON";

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

} // namespace

void identifyWindow()
{
    const HWND window = gameWindow();
    if (!window) return;
    setIcon(window, ICON_BIG, SM_CXICON, SM_CYICON);
    setIcon(window, ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
}

bool windowMaximised()
{
    const HWND window = gameWindow();
    return window && IsZoomed(window);
}
