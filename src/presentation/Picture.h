// Picture display lists, and the one way every picture is placed and blended on the playfield.
#pragma once

// Where a picture's unit square lands: its centre and its size, in playfield units.
struct Placement {
    float centreX;
    float centreY;
    float width;
    float height;
};

// The whole playfield: x from -50 to 50, y from 0 to 75.
constexpr Placement playfieldPlacement{0.0f, 37.5f, 100.0f, 75.0f};

// A new picture list that binds texture and draws the unit square centred on the origin (UnitQuad.h).
int pictureListOf(unsigned texture);
// Makes list once: pictureListOf the picture's texture. A texture below 0 is loaded from path first (0 if
// that fails: an untextured quad).
void makePictureList(int& list, int& texture, const char* path);
// makePictureList with a texture of its own, read from path.
void loadPictureList(int& list, const char* path);

// Draws a picture list at a placement: push, translate, scale, call, pop.
void drawPicture(int list, const Placement& placement);
// Draws a picture list where the current matrix puts the unit square.
void drawPictureList(int list);

// Texturing, alpha blending and the alpha test on, in colour (1, 1, 1, alpha).
void beginBlendedPictures(float alpha);
// Alpha test, blending and texturing off again, colour opaque white.
void endBlendedPictures();
