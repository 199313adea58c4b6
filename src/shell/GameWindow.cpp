// The game's one window: opened as the game's own, fitted to the screen, and closed to end the game.
#include "shell/GameWindow.h"

#include "platform/Window.h"
#include "presentation/Camera.h"
#include "shell/WindowPlacement.h"

#include <GL/freeglut.h>

#include <chrono>
#include <thread>

namespace {

// How long a window manager is given to tell the decorations once the window shows, and how many times the
// window looks for them again after that, every decorationsCheckMs.
constexpr std::chrono::milliseconds decorationsWait{500};
constexpr int decorationsChecks = 100;

// The size the window was last asked for.
int askedWidth = Camera::windowWidth;
int askedHeight = Camera::windowHeight;
int decorationsChecksLeft = 0;

void moveAndResize(const WindowPlacement& placement)
{
    if (placement.width != askedWidth || placement.height != askedHeight)
        glutReshapeWindow(placement.width, placement.height);
    glutPositionWindow(placement.x, placement.y);
    askedWidth = placement.width;
    askedHeight = placement.height;
    Camera::instance()->keepWindowAt(placement.width, placement.height);
}

// The desktop once its decorations are told, or once the wait for them is over.
std::optional<Desktop> framedDesktop()
{
    const auto deadline = std::chrono::steady_clock::now() + decorationsWait;
    std::optional<Desktop> told = desktop();
    while (told && !told->decorationsTold && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        told = desktop();
    }
    return told;
}

} // namespace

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
    askedWidth = opening.width;
    askedHeight = opening.height;
    // Elsewhere (an X11 window manager) the decorations are told only once the window is framed.
    if (early)
        moveAndResize(opening);
    else
        fitGameWindow();
}

void fitGameWindow()
{
    const std::optional<Desktop> framed = framedDesktop();
    moveAndResize(placeWindow(framed));
    decorationsChecksLeft = framed && !framed->decorationsTold ? decorationsChecks : 0;
}

bool fitWhenDecorationsArrive()
{
    if (decorationsChecksLeft == 0) return false;
    --decorationsChecksLeft;
    const std::optional<Desktop> told = desktop();
    if (!told || !told->decorationsTold) return decorationsChecksLeft > 0;
    decorationsChecksLeft = 0;
    if (!windowMaximisedOrFullscreen()) moveAndResize(placeWindow(told));
    return false;
}

void closeGameWindow()
{
    // Once the window is gone there is nothing left to destroy, and freeglut would abort on window 0.
    if (const int window = glutGetWindow()) glutDestroyWindow(window);
}
