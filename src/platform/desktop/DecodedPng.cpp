// A PNG file's picture decoded into RGBA pixels, and what a file may claim of the picture it holds.
#include "platform/desktop/DecodedPng.h"

bool couldHold(std::uint64_t fileBytes, std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t fewestBytes = std::uint64_t(height) * (1 + (std::uint64_t(width) + 7) / 8);
    return fileBytes * 1032 >= fewestBytes;
}
