// PointerState: where the pointer is on the playfield, and what a mouse button press does on each screen.
#include "shell/PointerState.h"

#include "presentation/Camera.h"
#include "shell/GameState.h"
#include "shell/PlayRules.h"

#include <GL/freeglut.h>

// Turns pointer events into a playfield position and presses into screen changes or play clicks.
// Presses read the position the latest motion left, (0, 0) before any.
PointerState* PointerState::instance()
{
    static PointerState* pointer = new PointerState();
    return pointer;
}

void PointerState::moveTo(double x, double y)
{
    const PlayfieldPoint point = Camera::instance()->toPlayfield(x, y);
    worldX = point.x;
    worldY = point.y;
}

void PointerState::onButton(int button, int state, int, int)
{
    if (state == GLUT_DOWN && gameState == GameState::Title) {
        gameState = GameState::Instructions;
        // Without this return the same press would also pass the next test and skip the
        // instructions.
        return;
    }
    if (state == GLUT_DOWN && gameState == GameState::Instructions) {
        gameState = GameState::Playing;
        return;
    }
    // A release passes both flags false and so does nothing.
    handlePlayClick(worldX, worldY, button == GLUT_LEFT_BUTTON && state == GLUT_DOWN,
                    button == GLUT_RIGHT_BUTTON && state == GLUT_DOWN);
}
