// The freeglut calls that emscripten's GLUT lacks, the GL calls its emulation complains of, the pointer and
// special-key events the page reports itself, and what closing the window means in a page: input stops, the
// game ends on the next frame, and the page is told.
#include "platform/web/AfterFrame.h"

#include <GL/freeglut.h>

#include <emscripten.h>

namespace {

void (*closeCallback)() = nullptr;
void (*motionCallback)(int, int) = nullptr;
void (*passiveMotionCallback)(int, int) = nullptr;
void (*mouseCallback)(int, int, int, int) = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*specialUpCallback)(int, int, int) = nullptr;
bool ended = false;
int framesShown = 0;

void noFrame() {}

// The frame after the window was destroyed: the game is told, as freeglut tells it on the next turn of its
// loop, never inside the call that destroyed the window, and then the page.
void closeFrame()
{
    glutDisplayFunc(noFrame);
    if (closeCallback) closeCallback();
    EM_ASM({ Module.gameEnded(); });
}

} // namespace

extern "C" {

// Holding a key down sends a stream of keydown events in a browser; the page drops the repeats while
// this is on (see input.js).
void glutIgnoreKeyRepeat(int ignore)
{
    EM_ASM({ Module.ignoreKeyRepeat = $0 != 0; }, ignore);
}

void glutCloseFunc(void (*callback)())
{
    closeCallback = callback;
}

// emscripten's GLUT hands the motion callbacks the pointer's previous place, a whole jump behind for a
// pointer that jumps; the page reports where it is now instead (input.js), through duskmerePointerMoved.
void glutMotionFunc(void (*callback)(int, int))
{
    motionCallback = callback;
}

void glutPassiveMotionFunc(void (*callback)(int, int))
{
    passiveMotionCallback = callback;
}

// The pointer at canvas pixel (x, y), with a button held or not.
EMSCRIPTEN_KEEPALIVE void duskmerePointerMoved(int x, int y, int held)
{
    if (held && motionCallback) motionCallback(x, y);
    if (!held && passiveMotionCallback) passiveMotionCallback(x, y);
}

// Presses come from the page too (input.js), through duskmereButton: it tells a mouse's press from the one a
// browser makes up after a touch, and reads taps, holds and two-finger taps as the presses they stand for.
void glutMouseFunc(void (*callback)(int, int, int, int))
{
    mouseCallback = callback;
}

// Button and state as GLUT numbers them, at canvas pixel (x, y).
EMSCRIPTEN_KEEPALIVE void duskmereButton(int button, int state, int x, int y)
{
    if (mouseCallback) mouseCallback(button, state, x, y);
}

// Special keys come from the page as well (input.js), through duskmereSpecialKey, so that its own buttons can
// press them on a screen without keys.
void glutSpecialFunc(void (*callback)(int, int, int))
{
    specialCallback = callback;
}

void glutSpecialUpFunc(void (*callback)(int, int, int))
{
    specialUpCallback = callback;
}

// A GLUT special key going down (down = 1) or up, with the pointer at canvas pixel (x, y).
EMSCRIPTEN_KEEPALIVE void duskmereSpecialKey(int key, int down, int x, int y)
{
    void (*callback)(int, int, int) = down ? specialCallback : specialUpCallback;
    if (callback) callback(key, x, y);
}

// A page has no process to end; closing the window always ends the game.
void glutSetOption(GLenum, int) {}

int glutGetWindow()
{
    return ended ? 0 : 1;
}

// Replaces emscripten's, which would drop the GL context: the last frame stays on the canvas behind the
// page's notice. Input stops at once; the next frame, instead of drawing, closes the game (closeFrame).
void glutDestroyWindow(int)
{
    if (ended) return;
    ended = true;
    glutIdleFunc(nullptr);
    glutDisplayFunc(closeFrame);
    glutPostRedisplay();
    glutReshapeFunc(nullptr);
    glutMouseFunc(nullptr);
    glutMotionFunc(nullptr);
    glutPassiveMotionFunc(nullptr);
    glutKeyboardFunc(nullptr);
    glutKeyboardUpFunc(nullptr);
    glutSpecialFunc(nullptr);
    glutSpecialUpFunc(nullptr);
}

// WebGL always corrects for perspective and has no flat shading, which the game's one-colour primitives do
// not need; the emulation would complain of both.
void glShadeModel(GLenum) {}
void glHint(GLenum, GLenum) {}

// Counts the frames shown, and when the first was, for the page's tests and benchmarks; the browser
// presents the canvas itself.
void glutSwapBuffers()
{
    ++framesShown;
    EM_ASM({
        Module.framesShown = $0;
        if ($0 == 1) Module.firstFrameMs = performance.now();
    }, framesShown);
    afterFrameShown(framesShown == 1);
}

} // extern "C"
