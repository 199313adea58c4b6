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
// A timer's: forwards to the window's look for decorations told late, and comes again while that asks.
void onDecorationsCheck(int);

// Registers every callback above with the toolkit (the timer's to come once, decorationsCheckMs from now),
// switches key repeat off, and has the rules of play end the game by closing the window.
void registerCallbacks();
