// Loads a PNG file into a new OpenGL texture, or gives 0 for anything that is not a whole, decodable picture.
#include "presentation/PngTexture.h"

#include "presentation/PictureDecoder.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

bool isPowerOfTwo(unsigned n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

unsigned nextPowerOfTwo(unsigned n)
{
    unsigned p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

bool driverTakesAnySize()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return (version && version[0] >= '2' && version[0] <= '9') ||
           (extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two"));
}

// Whether a file of this many bytes could hold a whole picture of this size. Deflate packs at most about
// 1032 bytes into one, and no picture has fewer than one bit a pixel and a filter byte a row: a damaged
// header that claims far more than its file holds is refused before anything is allocated for it.
bool couldHold(std::uint64_t fileBytes, std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t fewestBytes = std::uint64_t(height) * (1 + (std::uint64_t(width) + 7) / 8);
    return fileBytes * 1032 >= fewestBytes;
}

// Old drivers take only powers of two: the picture stretched to the next ones up, or nothing.
DecodedPng scaledToPowersOfTwo(const DecodedPng& picture)
{
    DecodedPng scaled;
    scaled.width = nextPowerOfTwo(picture.width);
    scaled.height = nextPowerOfTwo(picture.height);
    scaled.pixels.resize(size_t(scaled.width) * scaled.height * 4);
    if (gluScaleImage(GL_RGBA, picture.width, picture.height, GL_UNSIGNED_BYTE, picture.pixels.data(),
                      scaled.width, scaled.height, GL_UNSIGNED_BYTE, scaled.pixels.data()) != 0)
        return {};
    return scaled;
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

unsigned uploadTexture(const DecodedPng& decoded)
{
    if (!decoded.whole()) return 0;
    const bool stretch =
        (!isPowerOfTwo(decoded.width) || !isPowerOfTwo(decoded.height)) && !driverTakesAnySize();
    const DecodedPng scaled = stretch ? scaledToPowersOfTwo(decoded) : DecodedPng{};
    if (stretch && !scaled.whole()) return 0;
    const DecodedPng* picture = stretch ? &scaled : &decoded;

    // Stale errors from earlier calls must not be taken for a failed upload.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(picture->width), GLsizei(picture->height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture->pixels.data());
    // A driver that runs out of memory would leave a texture without an image: better none at all.
    if (glGetError() != GL_NO_ERROR) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

unsigned largestTextureSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? unsigned(largest) : 0;
}

unsigned loadPngTexture(const char* path)
{
    const unsigned largest = largestTextureSide();
    if (auto decoded = PictureDecoder::instance()->take(path, largest)) return uploadTexture(*decoded);
    return uploadTexture(decodePng(path, largest));
}
