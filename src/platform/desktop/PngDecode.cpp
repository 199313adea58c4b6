// Decodes a PNG file into RGBA pixels, or into nothing for anything that is not a whole, decodable picture.
#include "platform/desktop/PngDecode.h"

#include "platform/desktop/PngFastPath.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

DecodedPng decodePng(const char* path, unsigned largestSide)
{
    DecodedPng picture;
    switch (decodeCommonPng(path, largestSide, picture)) {
    case FastPathResult::Decoded:
        return picture;
    case FastPathResult::Refused:
        return {};
    case FastPathResult::NotCommon:
        break;
    }
    return decodePngWithLibpng(path, largestSide);
}

DecodedPng decodePngWithLibpng(const char* path, unsigned largestSide)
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
