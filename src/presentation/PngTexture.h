// Loads a PNG file into a new OpenGL texture, or gives 0 for anything that is not a whole, decodable picture.
#pragma once

#include <vector>

// A picture's pixels, decoded and ready to upload: RGBA rows, the file's top row first.
struct DecodedPng {
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;

    bool whole() const { return !pixels.empty(); }
};

// Every driver takes textures this large on a side, so a picture no larger may be decoded before the
// window and its driver exist.
constexpr unsigned sideEveryDriverTakes = 1024;

// Decodes the file, or gives nothing when it is missing, unreadable, not a PNG, damaged, or wider or taller
// than largestSide. The header is checked before anything is allocated for the picture, so a file that
// claims more than the driver takes, or far more than its own bytes could hold, costs nothing; nor does
// running out of memory for a picture that could be real. Safe on any thread.
DecodedPng decodePng(const char* path, unsigned largestSide);

// Uploads a decoded picture as a new texture bound to GL_TEXTURE_2D: clamped on both axes, linear
// filtering, the file's top row at t = 0 and its own alpha (opaque where it has none). Returns the texture
// name, or 0 for an empty picture or one the driver refuses.
unsigned uploadTexture(const DecodedPng& picture);

// decodePng and uploadTexture in one, against the driver's largest texture; a picture the PictureDecoder
// has decoded ahead is taken from it instead of being read again.
unsigned loadPngTexture(const char* path);

// The driver's largest texture side; the OpenGL context must be current.
unsigned largestTextureSide();
