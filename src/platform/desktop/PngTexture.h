// Uploads decoded pictures as OpenGL textures, giving 0 for anything that is not a whole picture.
#pragma once

#include "platform/desktop/PngDecode.h"

// Uploads a decoded picture as a new texture bound to GL_TEXTURE_2D: clamped on both axes, linear
// filtering, the file's top row at t = 0 and its own alpha (opaque where it has none). Returns the texture
// name, or 0 for an empty picture or one the driver refuses.
unsigned uploadTexture(const DecodedPng& picture);

// decodePng and uploadTexture in one, against the driver's largest texture; a picture the PictureDecoder
// has decoded ahead is taken from it instead of being read again.
unsigned loadPngTexture(const char* path);

// The driver's largest texture side; the OpenGL context must be current.
unsigned largestTextureSide();
