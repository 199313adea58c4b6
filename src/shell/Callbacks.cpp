// The window toolkit's callbacks: each forwards one event to the game.
#include "shell/Callbacks.h"

#include "presentation/Camera.h"
#include "shell/Game.h"
#include "shell/GameWindow.h"
#include "shell/PlayRules.h"
#include "shell/PointerState.h"

#include <GL/freeglut.h>

namespace {

// ASCII code of Escape, which the toolkit delivers as a character to onKey; the arrows have no
// character and reach onSpecialKey.
constexpr unsigned char escapeKey = 27;

} // namespace

void onReshape(int width, int height)
{
    Camera::instance()->resize(width, height);
}

void onDisplay()
{
    Game::instance()->display();
}

void onIdle()
{
    // Asking for a redraw on each idle pass keeps frames coming without input. Game time advances
    // only inside display, so play would otherwise stall between events.
    glutPostRedisplay();
}

void onMotion(int x, int y)
{
    PointerState::instance()->moveTo(x, y);
}

// Motion with no button held arrives here, motion with one held in onMotion; both must record,
// since a press acts at the recorded position.
void onPassiveMotion(int x, int y)
{
    PointerState::instance()->moveTo(x, y);
}

void onMouse(int button, int state, int x, int y)
{
    PointerState::instance()->onButton(button, state, x, y);
}

void onKey(unsigned char key, int, int)
{
    if (key == escapeKey) closeGameWindow();
}

void onKeyUp(unsigned char, int, int) {}

void onSpecialKey(int key, int, int)
{
    if (key == GLUT_KEY_UP) raiseGlow();
    if (key == GLUT_KEY_DOWN) lowerGlow();
}

void onSpecialKeyUp(int, int, int) {}

void onClose()
{
    Game::shutdown();
}

void onDecorationsCheck(int)
{
    // A toolkit timer fires once, so it is armed again for as long as the check returns true.
    if (fitWhenDecorationsArrive()) glutTimerFunc(decorationsCheckMs, onDecorationsCheck, 0);
}

void registerCallbacks()
{
    // These callbacks attach to the current window, so it must already be open.
    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutMouseFunc(onMouse);
    glutKeyboardFunc(onKey);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialKey);
    glutSpecialUpFunc(onSpecialKeyUp);
    glutIgnoreKeyRepeat(1);
    glutCloseFunc(onClose);
    glutTimerFunc(decorationsCheckMs, onDecorationsCheck, 0);
    setGameEnd(closeGameWindow);
}
