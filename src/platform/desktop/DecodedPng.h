// A PNG file's picture decoded into RGBA pixels, and what a file may claim of the picture it holds.
#pragma once

#include <cstdint>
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

// Whether a file of this many bytes could hold a whole picture of this size. Deflate packs at most about
// 1032 bytes into one, and no picture has fewer than one bit a pixel and a filter byte a row: a damaged
// header that claims far more than its file holds is refused before anything is allocated for it.
bool couldHold(std::uint64_t fileBytes, std::uint32_t width, std::uint32_t height);
