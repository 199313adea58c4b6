// What the system is told about the game's window, and what it decides about its size.
#pragma once

// Tells the desktop whose window this is: WM_CLASS ("duskmere", "Duskmere"), which the taskbar matches to
// the menu entry, and the icons, on the window whose GL context is current. A page has no such window.
void identifyWindow();

// Whether the player has the window maximised, where the game must not ask for its own size: Windows would
// grant it and leave a window marked maximised at another size. A window manager on Linux refuses the request
// itself, and a page sizes its canvas itself, so there it is always false.
bool windowMaximised();
