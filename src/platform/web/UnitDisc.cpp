// A page's light disc: a triangle fan, since WebGL has no GLU quadrics.
#include "platform/UnitDisc.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr int discSlices = 40;

} // namespace

// Lighting is never on: like the web's picture quads, the fan carries no normal.
void drawUnitDisc()
{
    // What gluDisk(0, 1, 40, 1) draws: a fan around the centre, counter-clockwise from +x, facing +z.
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(0, 0);
    for (int slice = 0; slice <= discSlices; ++slice) {
        const double angle = 2 * M_PI * (slice % discSlices) / discSlices;
        glVertex2f(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    }
    glEnd();
}
