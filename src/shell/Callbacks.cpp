// The window toolkit's callbacks: each forwards one event to the game.
#include "shell/Callbacks.h"

#include "platform/Window.h"
#include "presentation/Camera.h"
#include "shell/Game.h"
#include "shell/PlayRules.h"
#include "shell/PointerState.h"

#include <GL/freeglut.h>

namespace {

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
    glutPostRedisplay();
}

void onMotion(int x, int y)
{
    PointerState::instance()->moveTo(x, y);
}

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

void closeGameWindow()
{
    // Once the window is gone there is nothing left to destroy, and freeglut would abort on window 0.
    if (const int window = glutGetWindow()) glutDestroyWindow(window);
}

void openGameWindow(int* argc, char** argv)
{
    glutInit(argc, argv);
    // When the only window goes, the toolkit calls onClose and ends the process: nothing of the game
    // runs after onClose.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(Camera::windowWidth, Camera::windowHeight);
    glutCreateWindow("Duskmere");
    identifyWindow();
    glutPositionWindow(100, 100);
}

void registerCallbacks()
{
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
    setGameEnd(closeGameWindow);
}
