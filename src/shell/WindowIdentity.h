// Tells the desktop whose window this is: its class, which the taskbar matches to the menu entry, and its
// icon.
#pragma once

#include <cstddef>

// A PNG file built into the program.
struct EmbeddedPng {
    const unsigned char* bytes;
    std::size_t size;
};

// The menu entry's icons in the sizes a taskbar and a window switcher show, built in from data/icons, so
// that the window needs no file to show them.
extern const EmbeddedPng windowIcons[];
extern const std::size_t windowIconCount;

// Sets WM_CLASS ("duskmere", "Duskmere") and _NET_WM_ICON on the X window whose GL context is current.
// Nothing of the game depends on it: without an X window it does nothing.
void identifyWindow();
