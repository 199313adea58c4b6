// The desktop's pictures: PNG files decoded by the game's own loader, some ahead on worker threads, and
// drawn through OpenGL display lists.
#include "platform/Pictures.h"

#include "platform/desktop/PictureDecoder.h"
#include "platform/desktop/PngTexture.h"

#include <GL/gl.h>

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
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
