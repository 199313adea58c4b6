// What the desktop is told about the game's window.
#pragma once

// Tells the desktop whose window this is: WM_CLASS ("duskmere", "Duskmere"), which the taskbar matches to
// the menu entry, and the icons, on the X window whose GL context is current. A page has no such window.
void identifyWindow();
