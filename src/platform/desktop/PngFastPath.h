// The common kind of PNG decoded without libpng: 8-bit RGB or RGBA, not interlaced, holding nothing but its
// header, its image data and its end (and perhaps a note that it is sRGB). The game's own pictures are all
// of that kind, and libdeflate inflates their image data in one call, far faster than zlib through libpng.
#pragma once

#include "platform/desktop/DecodedPng.h"

enum class FastPathResult {
    // picture holds the whole picture, exactly as libpng gives it.
    Decoded,
    // The header asks for a side over largestSide, or for more than the file could hold, or memory ran out:
    // the file is no picture to take, and nothing was allocated for what its header claims.
    Refused,
    // Any other kind of PNG, or anything amiss with this one (a checksum, a length, the data): libpng
    // decides.
    NotCommon,
};

// Decodes the file at path into picture when it is a whole PNG of the common kind, every chunk's CRC and
// the data's own checksum checked. Reads the signature and header before anything else.
FastPathResult decodeCommonPng(const char* path, unsigned largestSide, DecodedPng& picture);
