// Loads a PNG file into a new OpenGL texture, or gives 0 for anything that is not a whole, decodable picture.
#include "presentation/PngTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <cstring>
#include <vector>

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

// Decodes the whole file to RGBA rows, top row first; false leaves nothing behind.
bool decode(const char* path, std::vector<unsigned char>& pixels, unsigned& width, unsigned& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;

    // The header's size is checked before anything is allocated for it, so a file that merely claims
    // an enormous picture costs nothing.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (image.width == 0 || image.height == 0 || largest <= 0 || image.width > unsigned(largest) ||
        image.height > unsigned(largest)) {
        png_image_free(&image);
        return false;
    }

    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

} // namespace

unsigned loadPngTexture(const char* path)
{
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    if (!decode(path, pixels, width, height)) return 0;

    if ((!isPowerOfTwo(width) || !isPowerOfTwo(height)) && !driverTakesAnySize()) {
        const unsigned scaledWidth = nextPowerOfTwo(width);
        const unsigned scaledHeight = nextPowerOfTwo(height);
        std::vector<unsigned char> scaled(size_t(scaledWidth) * scaledHeight * 4);
        if (gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pixels.data(), scaledWidth, scaledHeight,
                          GL_UNSIGNED_BYTE, scaled.data()) != 0)
            return 0;
        pixels.swap(scaled);
        width = scaledWidth;
        height = scaledHeight;
    }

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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // A driver that runs out of memory would leave a texture without an image: better none at all.
    if (glGetError() != GL_NO_ERROR) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}
