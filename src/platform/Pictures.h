// Pictures on each platform: reading the files into textures, and the lists that draw them. The desktop
// decodes PNG files itself and keeps display lists; a page has the browser decode them and keeps textures.
#pragma once

#include <string>
#include <vector>

// Starts reading these picture files, in this order, beside the main thread where the platform can, before
// anything asks for them; stopDecodingAhead ends it, dropping what was never asked for.
void startDecodingAhead(const std::vector<std::string>& paths);
void stopDecodingAhead();

// The picture file at path as a new texture bound to GL_TEXTURE_2D, or 0 when it is missing or cannot be
// decoded.
unsigned loadPictureTexture(const char* path);

// A new texture name bound to GL_TEXTURE_2D, sampled as every picture is: clamped on both axes, linear.
unsigned newPictureTexture();

// A new picture list that binds texture and draws the unit square (drawTexturedUnitQuad); the names of
// successive lists follow one another.
int recordPictureList(unsigned texture);
// Draws a list that recordPictureList made.
void callPictureList(int list);
