// Camera: shows the playfield (x -50..50, y 0..75) through a perspective, as large as the window holds it at
// 4:3, and keeps the window at the size the game chose for it.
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

PixelSize Camera::largestPictureWithin(int w, int h)
{
    const int steps = std::max(0, std::min(w / 4, h / 3));
    return {4 * steps, 3 * steps};
}

void Camera::keepWindowAt(int w, int h)
{
    keptWidth = w;
    keptHeight = h;
}

void Camera::resize(int w, int h)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const PixelSize picture = largestPictureWithin(w, h);
    if (picture.width == 0) return;
    shownWidth = w;
    shownHeight = h;
    width_ = picture.width;
    height_ = picture.height;
    if ((w != keptWidth || h != keptHeight) && !windowMaximisedOrFullscreen())
        glutReshapeWindow(keptWidth, keptHeight);
    // Until the window is back at its size, if it ever comes back, the picture fits the one it has.
    glViewport(pictureLeft(), pictureBottom(), width_, height_);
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
    glViewport(pictureLeft(), pictureBottom(), width_, height_);
    if (shownWidth == width_ && shownHeight == height_) return;
    // The playfield's own clear colour is white; outside it the window stays dark, as a letterbox does.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    glScissor(pictureLeft(), pictureBottom(), width_, height_);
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
    x -= pictureLeft();
    y -= pictureTop();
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
