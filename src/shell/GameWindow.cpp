// The game's one window: opened as the game's own, fitted to the screen, and closed to end the game.
#include "shell/GameWindow.h"

#include "platform/Window.h"
#include "presentation/Camera.h"
#include "shell/WindowPlacement.h"

#include <GL/freeglut.h>

void openGameWindow(int* argc, char** argv)
{
    glutInit(argc, argv);
    // When the only window goes, the toolkit calls onClose and ends the process: nothing of the game
    // runs after onClose.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    // Windows describes the desktop before the window exists, so there the window opens in its place at once.
    const std::optional<Desktop> early = desktop();
    const WindowPlacement opening = placeWindow(early);
    glutInitWindowSize(opening.width, opening.height);
    if (early) glutInitWindowPosition(opening.x, opening.y);
    glutCreateWindow("Duskmere");
    identifyWindow();
    // Elsewhere (an X11 window manager) the decorations are told only once the window is framed.
    const WindowPlacement placement = early ? opening : placeWindow(desktop());
    if (placement.width != opening.width || placement.height != opening.height)
        glutReshapeWindow(placement.width, placement.height);
    glutPositionWindow(placement.x, placement.y);
    Camera::instance()->keepWindowAt(placement.width, placement.height);
}

void closeGameWindow()
{
    // Once the window is gone there is nothing left to destroy, and freeglut would abort on window 0.
    if (const int window = glutGetWindow()) glutDestroyWindow(window);
}
