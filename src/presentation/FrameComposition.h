// Frame composition: the splash screens, and in play the veiled stage cut open by the light disc.
#pragma once

// Draws the frame for the current screen into the back buffer, leaving the swap to the caller so that
// tests can read the pixels back.
void drawFrame();
