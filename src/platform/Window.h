// What the system is told about the game's window, and what it tells of the desktop around it.
#pragma once

#include <optional>
#include <vector>

// A rectangle of the screen, in pixels, its left and top edges counted from the screen's top-left corner.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// How far the title bar and borders the system adds reach out from the window's drawing area, in pixels.
struct Decorations {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What the desktop offers the game's window: the usable area (the screen less its panels and taskbars),
// the monitors, the decorations around the drawing area, and the scaling the player chose (1 at 100 %).
struct Desktop {
    // Where the system gives one area over every monitor, as an X11 window manager does, parts of it may
    // lie on no monitor at all.
    ScreenArea usable;
    // Each monitor's rectangle, in the order the system lists them (the primary one first, as a rule); none
    // where the system lists none, or gives the usable area of one monitor already.
    std::vector<ScreenArea> monitors;
    Decorations decorations;
    // False while a window manager that tells its decorations has not told them yet for this window: they
    // are then taken as none, and may come a moment later.
    bool decorationsTold = true;
    double scale = 1;
};

// Tells the desktop whose window this is, on the window whose GL context is current: its class, which the
// taskbar matches to the menu entry, and its icons. A page has no such window.
void identifyWindow();

// The desktop around the game's window, as far as the system can tell now, without waiting. Some systems
// tell it before the window exists; where a window manager draws the decorations, it tells them only once
// it has framed the window, and the window's context must then be current. The scaling is always a number
// above 0. Nothing in a page, which sizes its canvas itself.
std::optional<Desktop> desktop();

// Whether the window is maximised or fullscreen, where the game must not ask for a size of its own: the
// player chose that size, and a request would undo the choice, or, where the system grants it, leave the
// window marked maximised at another size. Always false in a page.
bool windowMaximisedOrFullscreen();
