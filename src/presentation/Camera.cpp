// Camera: keeps the window at 1024 by 768 and shows the playfield (x -50..50, y 0..75) through a perspective.
#include "presentation/Camera.h"

#include "gameplay/Geometry.h"
#include "platform/Window.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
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
    shownWidth = w;
    shownHeight = h;
    if (w != windowWidth || h != windowHeight) {
        // Maximised, the frame is shown in the middle of the window as it is: Windows would grant the
        // request.
        if (!windowMaximised()) glutReshapeWindow(windowWidth, windowHeight);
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

void Camera::beginFrame() const
{
    // GL counts rows from the bottom; the frame's top edge lies frameTop() rows below the window's.
    const int bottom = shownHeight - windowHeight - frameTop();
    glViewport(frameLeft(), bottom, windowWidth, windowHeight);
    if (shownWidth == windowWidth && shownHeight == windowHeight) return;
    // The playfield's own clear colour is white; outside it the window stays dark, as a letterbox does.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    glScissor(frameLeft(), bottom, windowWidth, windowHeight);
    glEnable(GL_SCISSOR_TEST);
}

void Camera::endFrame() const
{
    glDisable(GL_SCISSOR_TEST);
}

double Camera::viewHalfHeight() const
{
    return std::abs(eyeZ_) * std::tan(degreesToRadians(static_cast<float>(fieldOfView / 2)));
}

PlayfieldPoint Camera::toPlayfield(double x, double y) const
{
    x -= frameLeft();
    y -= frameTop();
    x = std::clamp(x, 0.0, static_cast<double>(width_));
    y = std::clamp(y, 0.0, static_cast<double>(height_));
    const int halfW = width_ / 2;
    const int halfH = height_ / 2;
    const float centredX = static_cast<float>(x - halfW);
    const float centredY = static_cast<float>(y - halfH);
    // Both axes are divided by the half height, so a pixel spans the same distance either way; the
    // window's y grows downward, the playfield's upward.
    const double scale = 1.0 / halfH;
    const double normalX = centredX * scale;
    const double normalY = -(centredY * scale);
    // Subtracting the eye undoes the translation the world is seen through.
    return {static_cast<float>(viewHalfHeight() * normalX - eyeX_),
            static_cast<float>(viewHalfHeight() * normalY - eyeY_)};
}
