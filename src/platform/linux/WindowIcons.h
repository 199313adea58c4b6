// Linux's window icons, built into the program by cmake/LinuxWindowIcons.cmake; identifyWindow
// (platform/Window.h) hands them to the desktop with the window's class.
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
