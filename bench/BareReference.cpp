// The bare program the game is measured against: the game's window, drawing state and camera, and each
// frame a clear, LAYERS full-window textured layers (none by default), and a swap. Its window, state,
// textures and layers are made by the game's own code, so that the two cannot drift apart.
// With same-uploads it uploads textures as large as each of the game's pictures, as many, from memory,
// and draws the first: the game's start without reading and decoding its files.
// Usage: bare_reference [LAYERS | same-uploads]   (same-uploads from the folder the game runs in)
#include "platform/Pictures.h"
#include "presentation/Camera.h"
#include "presentation/DrawingState.h"
#include "presentation/Picture.h"
#include "presentation/PictureFiles.h"
#include "shell/GameWindow.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr int width = Camera::windowWidth;
constexpr int height = Camera::windowHeight;

std::vector<int> layers;
bool firstFrameShown = false;

// A picture of its own for each layer, made in memory: opaque like the game's stage pictures, and
// uploaded the way the game's loader does, RGBA without mipmaps, as a list like the game's.
int makeLayer(int index)
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* texel = &pixels[(std::size_t(y) * width + x) * 4];
            texel[0] = static_cast<unsigned char>(x / 4 + index * 40);
            texel[1] = static_cast<unsigned char>(y / 3 + index * 70);
            texel[2] = static_cast<unsigned char>((x ^ y) + index * 25);
            texel[3] = 255;
        }
    }
    const unsigned texture = newPictureTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pictureListOf(texture);
}

// The width and height in a PNG file's header, or 0 by 0 where it has none.
void headerSize(const char* path, unsigned& pictureWidth, unsigned& pictureHeight)
{
    unsigned char header[24] = {};
    pictureWidth = pictureHeight = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return;
    const auto bigEndian = [&](int at) {
        return unsigned(header[at]) << 24 | unsigned(header[at + 1]) << 16 | unsigned(header[at + 2]) << 8 |
               unsigned(header[at + 3]);
    };
    pictureWidth = bigEndian(16);
    pictureHeight = bigEndian(20);
}

// One texture for each of the game's pictures, as large, set up and listed as the game's, its texels from
// one buffer filled once; the first, the title, is the one drawn.
void makeSameUploads()
{
    const std::vector<unsigned char> pixels(std::size_t(width) * height * 4, 0x80);
    std::vector<int> lists;
    for (const PictureFile& picture : picturesInLoadOrder) {
        unsigned pictureWidth = 0, pictureHeight = 0;
        headerSize(picture.path, pictureWidth, pictureHeight);
        if (pictureWidth == 0 || pictureHeight == 0 ||
            std::size_t(pictureWidth) * pictureHeight * 4 > pixels.size())
            continue;
        const unsigned texture = newPictureTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pictureWidth), GLsizei(pictureHeight), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        lists.push_back(pictureListOf(texture));
    }
    if (!lists.empty()) layers.push_back(lists.front());
}

void drawBareFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!layers.empty()) {
        Camera::instance()->apply();
        // Blended and alpha-tested, as the game draws every layer of a stage.
        beginBlendedPictures(1);
        for (const int list : layers)
            drawPicture(list, playfieldPlacement);
        endBlendedPictures();
    }
    glutSwapBuffers();
    // Said after the first frame, so that saying it costs the first frame nothing.
    if (!firstFrameShown) {
        firstFrameShown = true;
        std::printf("%s; %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    openGameWindow(&argc, argv);
    setFixedDrawingState();

    if (argc > 1 && std::strcmp(argv[1], "same-uploads") == 0) {
        makeSameUploads();
    } else {
        const int count = argc > 1 ? std::atoi(argv[1]) : 0;
        for (int i = 0; i < count; ++i)
            layers.push_back(makeLayer(i));
    }

    // As the game's own: the camera keeps the window, and frames follow one another.
    glutReshapeFunc([](int w, int h) { Camera::instance()->resize(w, h); });
    glutDisplayFunc(drawBareFrame);
    glutIdleFunc(glutPostRedisplay);
    glutMainLoop();
    return 0;
}
