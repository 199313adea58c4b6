// The light disc's shape on each platform: a GLU disc on the desktop, a triangle fan in a page.
#pragma once

// A filled disc of radius 1 around the origin at z = 0, in 40 slices, with the current colour and state.
void drawUnitDisc();
