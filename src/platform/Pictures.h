// Pictures on each platform: reading the files into textures, and the lists that draw them. The desktop
// decodes PNG files itself and keeps display lists; a page has the browser decode them and keeps textures.
#pragma once

#include <string>
#include <vector>

// Starts reading these picture files, in this order, beside the main thread where the platform can, before
// anything asks for them; stopDecodingAhead ends it, dropping what was never asked for.
void startDecodingAhead(const std::vector<std::string>& paths);
void stopDecodingAhead();

// The size in pixels at which a picture is drawn whole in every frame: the frame's own for one that covers
// the playfield, 0 by 0 for one drawn over a part of it at whatever size that part has at the time.
struct DrawnSize {
    int width = 0;
    int height = 0;
};

// The picture file at path as a new texture bound to GL_TEXTURE_2D, or 0 when it is missing or cannot be
// decoded. A page samples a picture whose file has exactly its drawn size texel for pixel; the desktop
// samples every picture alike and needs no size.
unsigned loadPictureTexture(const char* path, DrawnSize drawn);

// A new texture name bound to GL_TEXTURE_2D, sampled as every picture is: its edge texels repeated outward
// on both axes, linear.
unsigned newPictureTexture();

// How a picture list draws its texture: the drawing the game hands the platform for every picture.
using PictureDrawing = void (*)(unsigned texture);
// A new picture list that draws texture with draw, as it is at the time the list is called; the names of
// successive lists follow one another.
int recordPictureList(unsigned texture, PictureDrawing draw);
// Draws a list that recordPictureList made.
void callPictureList(int list);
