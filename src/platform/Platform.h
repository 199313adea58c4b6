// What the desktop and the browser do differently: picture lists, the light disc, picture files, and work
// that the desktop runs beside the main thread. src/platform/desktop and src/platform/web each define it.
#pragma once

#include <thread>

// A new picture list that binds texture and draws the unit square (drawTexturedUnitQuad); the names of
// successive lists follow one another.
int recordPictureList(unsigned texture);
// Draws a list that recordPictureList made.
void callPictureList(int list);

// A filled disc of radius 1 around the origin at z = 0, in 40 slices, with the current colour and state.
void drawUnitDisc();

// The picture file at path as a new texture bound to GL_TEXTURE_2D, or 0 when it is missing or cannot be
// decoded.
unsigned loadPictureTexture(const char* path);

// Runs work beside the main thread where there are threads to run it on, else at once; join the result
// when it is joinable.
std::thread runAside(void (*work)());

// Tells the desktop whose window this is: WM_CLASS ("duskmere", "Duskmere"), which the taskbar matches to
// the menu entry, and the icons, on the X window whose GL context is current. A page has no such window.
void identifyWindow();
