// The rules of play: what a click and a key do to the creature, the stage and the game.
#pragma once

// What ends the game; the shell closes the window with it. Until one is set, leaving the last stage does
// nothing, so the rules run without any window.
using GameEnd = void (*)();
void setGameEnd(GameEnd end);

// A left press wakes a sleeping creature within 10 units, sends an awake one to the point, and moves on
// from a complete stage (after the third, the game ends); a right press reveals the stage's source at once.
void handlePlayClick(float worldX, float worldY, bool leftPressed, bool rightPressed);
// The up and down arrows raise and lower the creature's glow by 0.1, on every screen.
void raiseGlow();
void lowerGlow();
