// Decodes a PNG file into RGBA pixels, or into nothing for anything that is not a whole, decodable picture.
#pragma once

#include "platform/desktop/DecodedPng.h"

// Decodes the file, or gives nothing when it is missing, unreadable, not a PNG, damaged, or wider or taller
// than largestSide. The header is checked before anything is allocated for the picture, so a file that
// claims more than the driver takes, or far more than its own bytes could hold, costs nothing; nor does
// running out of memory for a picture that could be real. Safe on any thread. The common kind of PNG, which
// the game's own pictures are, takes a fast path (PngFastPath.h); libpng decodes every other.
DecodedPng decodePng(const char* path, unsigned largestSide);
// The same through libpng alone, for any kind of PNG.
DecodedPng decodePngWithLibpng(const char* path, unsigned largestSide);
