// The rules of play: what a click and a key do to the creature, the stage and the game.
#pragma once

// A left press wakes a sleeping creature within 10 units, sends an awake one to the point, and moves on
// from a complete stage; a right press reveals the stage's source at once.
void handlePlayClick(float worldX, float worldY, bool leftPressed, bool rightPressed);
// Escape ends the game; every other key does nothing.
void handleKey(unsigned char key);
// The up and down arrows raise and lower the creature's glow by 0.1, on every screen.
void handleSpecialKey(int key);
// Destroys the window; the toolkit then closes the game and ends the process.
void endGame();
