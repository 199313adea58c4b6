// Who hears which screen the game shows: a page lays words of its own over some screens (the instructions
// for touch, say); a desktop window has nothing over its frames.
#pragma once

// Called after each frame whose screen differs from the frame before: screen names it ("title",
// "instructions" or "playing").
void tellScreenShown(const char* screen);
