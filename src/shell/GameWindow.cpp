// The game's one window: opened as the game's own, and closed to end the game.
#include "shell/GameWindow.h"

#include "platform/Window.h"
#include "presentation/Camera.h"

#include <GL/freeglut.h>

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

void closeGameWindow()
{
    // Once the window is gone there is nothing left to destroy, and freeglut would abort on window 0.
    if (const int window = glutGetWindow()) glutDestroyWindow(window);
}
