// Uploads decoded pictures as OpenGL textures, giving 0 for anything that is not a whole picture.
#include "platform/desktop/PngTexture.h"

#include "platform/Pictures.h"
#include "platform/desktop/PictureDecoder.h"
#include "platform/desktop/PngDecode.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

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
    GLuint texture = newPictureTexture();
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
