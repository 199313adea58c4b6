// The game's one window: opened as the game's own, fitted to the screen, and closed to end the game.
#pragma once

// How often, in milliseconds, the window looks again for decorations a window manager has yet to tell.
constexpr unsigned decorationsCheckMs = 100;

// Opens the game's window, titled "Duskmere", double-buffered RGBA with depth and stencil, its context
// current, and the desktop told whose window it is: 1024 by 768 at (100, 100) wherever the screen holds it
// so, else as the desktop allows (WindowPlacement.h), and kept at that size.
void openGameWindow(int* argc, char** argv);
// Fits the open window to the desktop as the system tells it: its size and place, and the size it is kept
// at. Where a window manager has yet to tell the decorations, it waits half a second for them, then takes
// them as none, and fitWhenDecorationsArrive fits the window again once they come.
void fitGameWindow();
// Once the decorations a window manager told late have come, fits the window again by them, unless the
// player has maximised it or made it fullscreen meanwhile. Called every decorationsCheckMs while it
// returns true: until they come, for ten seconds at the most.
bool fitWhenDecorationsArrive();
// Destroys the game's window, if it still has one; the toolkit then calls onClose and ends the process.
void closeGameWindow();
