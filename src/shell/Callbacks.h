// The window toolkit's callbacks: each forwards one event to the game.
#pragma once

void onReshape(int width, int height);
void onDisplay();
void onIdle();
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
void onMouse(int button, int state, int x, int y);
void onKey(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialKey(int key, int x, int y);
void onSpecialKeyUp(int key, int x, int y);
void onClose();

// Opens the game's window: 1024 by 768 at (100, 100), titled "Duskmere", double-buffered RGBA with depth
// and stencil, its context current.
void openGameWindow(int* argc, char** argv);
// Registers every callback above with the toolkit and switches key repeat off.
void registerCallbacks();
