// The game's one window: opened as the game's own, fitted to the screen, and closed to end the game.
#pragma once

// Opens the game's window, titled "Duskmere", double-buffered RGBA with depth and stencil, its context
// current, and the desktop told whose window it is: 1024 by 768 at (100, 100) wherever the screen holds it
// so, else as the desktop allows (WindowPlacement.h), and kept at that size.
void openGameWindow(int* argc, char** argv);
// Destroys the game's window, if it still has one; the toolkit then calls onClose and ends the process.
void closeGameWindow();
