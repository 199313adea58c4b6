// Fuzzes the picture loader: any bytes, as a picture file, give a whole texture or texture 0.
#include "platform/desktop/PngTexture.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string inputPath;

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "the loader broke its promise: %s\n", what);
    std::abort();
}

GLint levelParameter(GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

} // namespace

// A small window of its own: the loader needs a GL context to upload into. Needs DISPLAY.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    glutInit(argc, *argv);
    glutInitDisplayMode(GLUT_RGBA);
    glutInitWindowSize(64, 64);
    glutCreateWindow("png loader fuzz");
    const char* folder = std::getenv("TMPDIR");
    inputPath = std::string(folder ? folder : "/tmp") + "/duskmere-fuzz-" + std::to_string(getpid()) + ".png";
    std::atexit([] { std::remove(inputPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader reads files, as the game does: the input becomes one.
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    require(file != nullptr, "the input file could not be written");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const DecodedPng decoded = decodePng(inputPath.c_str(), largestTextureSide());
    require(!decoded.whole() || decoded.pixels.size() == std::size_t(decoded.width) * decoded.height * 4,
            "a decoded picture is not width by height RGBA");
    const unsigned texture = loadPngTexture(inputPath.c_str());
    if (texture != 0) {
        require(decoded.whole(), "a texture from a picture that does not decode");
        require(glIsTexture(texture), "the texture name is not a texture");
        require(levelParameter(GL_TEXTURE_WIDTH) == GLint(decoded.width) &&
                    levelParameter(GL_TEXTURE_HEIGHT) == GLint(decoded.height),
                "the texture is not the picture's size");
        glBindTexture(GL_TEXTURE_2D, 0);
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    require(glGetError() == GL_NO_ERROR, "the loader left a GL error behind");
    return 0;
}
