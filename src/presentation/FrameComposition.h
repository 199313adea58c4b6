// Frame composition: the splash screens, and in play the veiled stage cut open by the light disc.
#pragma once

#include "presentation/Screen.h"

// Draws the frame for this screen into the back buffer, leaving the swap to the caller so that tests can
// read the pixels back.
void drawFrame(Screen screen);
