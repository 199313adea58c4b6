// The fixed OpenGL state that every layer of every frame is drawn in, set once at start-up.
#pragma once

// Flat shading; back faces culled, front faces counter-clockwise; the depth test with GL_LEQUAL and clear
// depth 1, so that a later picture at z = 0 covers an earlier one; clear colour opaque white; stencil clear
// value 0. The window's GL context must be current.
void setFixedDrawingState();
