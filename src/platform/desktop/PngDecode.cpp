// Decodes a PNG file into RGBA pixels, or into nothing for anything that is not a whole, decodable picture.
#include "platform/desktop/PngDecode.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

// Whether a file of this many bytes could hold a whole picture of this size. Deflate packs at most about
// 1032 bytes into one, and no picture has fewer than one bit a pixel and a filter byte a row: a damaged
// header that claims far more than its file holds is refused before anything is allocated for it.
bool couldHold(std::uint64_t fileBytes, std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t fewestBytes = std::uint64_t(height) * (1 + (std::uint64_t(width) + 7) / 8);
    return fileBytes * 1032 >= fewestBytes;
}

} // namespace

DecodedPng decodePng(const char* path, unsigned largestSide)
{
    struct stat file;
    if (stat(path, &file) != 0) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return {};
    if (image.width == 0 || image.height == 0 || image.width > largestSide || image.height > largestSide ||
        !couldHold(static_cast<std::uint64_t>(file.st_size), image.width, image.height)) {
        png_image_free(&image);
        return {};
    }
    DecodedPng picture;
    // RGBA throughout: the driver stores RGBA as it comes, where an RGB upload would cost it a conversion
    // that takes longer than libpng's.
    image.format = PNG_FORMAT_RGBA;
    try {
        picture.pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return {};
    }
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}
