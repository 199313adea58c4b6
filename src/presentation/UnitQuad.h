// The unit square every picture is drawn on: centred on the origin at z = 0, side 1, facing the camera.
#pragma once

// Binds texture and draws the unit square, texture coordinates and corners only: what every picture list
// holds, after the normal where the platform keeps one.
void drawTexturedUnitQuad(unsigned texture);
