// The desktop's pictures: PNG files decoded by the game's own loader, some ahead on worker threads, and
// drawn through OpenGL display lists.
#include "platform/Pictures.h"

#include "platform/desktop/PictureDecoder.h"
#include "platform/desktop/PngTexture.h"

#include <GL/gl.h>

#include <cstring>

// OpenGL 1.2's, which the headers of Windows' OpenGL 1.1 lack.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// Edge texels repeat outward, so that a picture drawn larger or smaller than its file shows no rim of
// OpenGL 1.1's border colour at its edges, as every picture is once the window is another size. A driver of
// OpenGL 1.1 alone knows only that clamp, and keeps it.
GLint pictureWrap()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool onlyOneOne =
        !version || std::strncmp(version, "1.0", 3) == 0 || std::strncmp(version, "1.1", 3) == 0;
    return onlyOneOne ? GL_CLAMP : GL_CLAMP_TO_EDGE;
}

} // namespace

void startDecodingAhead(const std::vector<std::string>& paths)
{
    PictureDecoder::instance()->start(paths);
}

void stopDecodingAhead()
{
    PictureDecoder::instance()->finish();
}

unsigned loadPictureTexture(const char* path, DrawnSize)
{
    return loadPngTexture(path);
}

unsigned newPictureTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint wrap = pictureWrap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

int recordPictureList(unsigned texture, PictureDrawing draw)
{
    const int list = static_cast<int>(glGenLists(1));
    glNewList(list, GL_COMPILE);
    glNormal3f(0, 0, 1);
    draw(texture);
    glEndList();
    return list;
}

void callPictureList(int list)
{
    glCallList(list);
}
