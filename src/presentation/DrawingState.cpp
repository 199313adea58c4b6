// The fixed OpenGL state that every layer of every frame is drawn in, set once at start-up.
#include "presentation/DrawingState.h"

#include <GL/gl.h>

void setFixedDrawingState()
{
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Every picture quad faces the camera counter-clockwise; anything mirrored is culled.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Everything lies at z = 0: with GL_LEQUAL each later layer covers the earlier ones.
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClearColor(1, 1, 1, 1);
    glClearStencil(0);
}
