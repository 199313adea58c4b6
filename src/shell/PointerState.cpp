// PointerState: where the pointer is on the playfield, and what a mouse button press does on each screen.
#include "shell/PointerState.h"

#include "presentation/Camera.h"
#include "shell/GameState.h"
#include "shell/PlayRules.h"

#include <GL/freeglut.h>

#include <algorithm>

PointerState* PointerState::instance()
{
    static PointerState* pointer = new PointerState();
    return pointer;
}

void PointerState::moveTo(double x, double y)
{
    const Camera* camera = Camera::instance();
    const int w = camera->width();
    const int h = camera->height();
    // The toolkit reports positions outside the window while a button is held: they map to its edges.
    x = std::clamp(x, 0.0, static_cast<double>(w));
    y = std::clamp(y, 0.0, static_cast<double>(h));
    const int halfW = w / 2;
    const int halfH = h / 2;
    if (halfH == 0) return;
    const float centredX = static_cast<float>(x - halfW);
    const float centredY = static_cast<float>(y - halfH);
    // Both axes are divided by the half height, so a pixel spans the same distance either way.
    const double scale = 1.0 / halfH;
    const double normalX = centredX * scale;
    const double normalY = -(centredY * scale);
    worldX = static_cast<float>(camera->viewHalfHeight() * normalX - camera->eyeX());
    worldY = static_cast<float>(camera->viewHalfHeight() * normalY - camera->eyeY());
}

void PointerState::onButton(int button, int state, int, int)
{
    if (state == GLUT_DOWN && gameState == GameState::Title) {
        gameState = GameState::Instructions;
        return;
    }
    if (state == GLUT_DOWN && gameState == GameState::Instructions) {
        gameState = GameState::Playing;
        return;
    }
    handlePlayClick(worldX, worldY, button == GLUT_LEFT_BUTTON && state == GLUT_DOWN,
                    button == GLUT_RIGHT_BUTTON && state == GLUT_DOWN);
}
