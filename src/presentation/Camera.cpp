// Camera: keeps the window at 1024 by 768 and shows the playfield (x -50..50, y 0..75) through a perspective.
#include "presentation/Camera.h"

#include "gameplay/Helpers.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

constexpr double aspectRatio = 1.3333333333333333;
constexpr double nearPlane = 0.001;
constexpr double farPlane = 200;

} // namespace

Camera* Camera::instance()
{
    static Camera* camera = new Camera();
    return camera;
}

void Camera::resize(int w, int h)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (w != windowWidth || h != windowHeight) {
        glutReshapeWindow(windowWidth, windowHeight);
        return;
    }
    width_ = windowWidth;
    height_ = windowHeight;
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    apply();
}

void Camera::apply() const
{
    glLoadIdentity();
    glTranslatef(static_cast<float>(eyeX_), static_cast<float>(eyeY_), static_cast<float>(eyeZ_));
}

double Camera::viewHalfHeight() const
{
    return std::abs(eyeZ_) * std::tan(degreesToRadians(static_cast<float>(fieldOfView / 2)));
}
