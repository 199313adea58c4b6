// Where the game's window opens, and at what size, on the desktop the system describes.
#pragma once

#include "platform/Window.h"

#include <optional>

// The window's drawing area, in pixels, and where the top-left corner of its decorations lies on the
// screen, which is where the toolkit places a window.
struct WindowPlacement {
    int x;
    int y;
    int width;
    int height;
};

// The part of the desktop the window opens in. With two monitors or more, the usable area on the monitor
// that holds the window's usual place, (100, 100), or on the first one listed where none holds it; where the
// usable area lies wholly off that monitor, the monitor's whole rectangle. Otherwise the usable area itself.
ScreenArea usableArea(const Desktop& desktop);

// The 1024 by 768 picture, times the desktop's scaling (where it is zero or no number, 1), with its
// decorations at (100, 100) where the usable area holds it there, and moved into the usable area where it
// holds it elsewhere. Where it cannot hold it, the largest picture in whole steps of 4 by 3 that it holds
// with its decorations, placed inside it. Where the system tells nothing, or nothing that could hold a
// picture, 1024 by 768 at (100, 100).
WindowPlacement placeWindow(const std::optional<Desktop>& desktop);
