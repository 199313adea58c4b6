// The desktop's side of the platform: OpenGL display lists, a GLU disc, libpng, and threads.
#include "platform/Platform.h"

#include "presentation/PngTexture.h"
#include "presentation/UnitQuad.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Only drawing settings live in a quadric, so it can be made before any window exists.
GLUquadric* discQuadric = gluNewQuadric();

} // namespace

int recordPictureList(unsigned texture)
{
    const int list = static_cast<int>(glGenLists(1));
    glNewList(list, GL_COMPILE);
    glNormal3f(0, 0, 1);
    drawTexturedUnitQuad(texture);
    glEndList();
    return list;
}

void callPictureList(int list)
{
    glCallList(list);
}

void drawUnitDisc()
{
    gluQuadricDrawStyle(discQuadric, GLU_FILL);
    gluQuadricNormals(discQuadric, GLU_FLAT);
    gluDisk(discQuadric, 0.0, 1.0, 40, 1);
}

unsigned loadPictureTexture(const char* path)
{
    return loadPngTexture(path);
}

std::thread runAside(void (*work)())
{
    return std::thread(work);
}
