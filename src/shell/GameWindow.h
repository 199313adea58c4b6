// The game's one window: opened as the game's own, and closed to end the game.
#pragma once

// Opens the game's window: 1024 by 768 at (100, 100), titled "Duskmere", double-buffered RGBA with depth
// and stencil, its context current, and the desktop told whose window it is.
void openGameWindow(int* argc, char** argv);
// Destroys the game's window, if it still has one; the toolkit then calls onClose and ends the process.
void closeGameWindow();
