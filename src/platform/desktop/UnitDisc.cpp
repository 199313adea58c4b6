// The desktop's light disc: a GLU disc.
#include "platform/UnitDisc.h"

#include <GL/glu.h>

namespace {

// Only drawing settings live in a quadric, so it can be made before any window exists.
GLUquadric* discQuadric = gluNewQuadric();

} // namespace

void drawUnitDisc()
{
    gluQuadricDrawStyle(discQuadric, GLU_FILL);
    gluQuadricNormals(discQuadric, GLU_FLAT);
    gluDisk(discQuadric, 0.0, 1.0, 40, 1);
}
