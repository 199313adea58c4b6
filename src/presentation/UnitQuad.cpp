// The unit square every picture is drawn on: centred on the origin at z = 0, side 1, facing the camera.
#include "presentation/UnitQuad.h"

#include <GL/gl.h>

void drawTexturedUnitQuad(unsigned texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    // Counter-clockwise as the camera sees it, with the picture's top row (t = 0) along the top edge.
    glTexCoord2f(0, 1);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1, 1);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1, 0);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0, 0);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
}
