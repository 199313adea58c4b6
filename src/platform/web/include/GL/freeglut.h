// The freeglut interface the game is written against, over emscripten's GLUT, which has the classic calls
// only; Toolkit.cpp supplies the freeglut ones it lacks.
#pragma once

#include <GL/glut.h>

#define GLUT_ACTION_EXIT 0
#define GLUT_ACTION_ON_WINDOW_CLOSE 0x01F9

#ifdef __cplusplus
extern "C" {
#endif

void glutCloseFunc(void (*callback)(void));
void glutSetOption(GLenum option, int value);

#ifdef __cplusplus
}
#endif
