// Decodes a PNG file into RGBA pixels, or into nothing for anything that is not a whole, decodable picture.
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
