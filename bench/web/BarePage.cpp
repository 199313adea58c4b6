// The bare page the browser build is measured against: the same canvas, opened the same way, drawing one
// cleared frame after another and nothing else.
#include <GL/freeglut.h>

void onBareDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void onBareIdle()
{
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(1024, 768);
    glutCreateWindow("Duskmere");
    glClearColor(1, 1, 1, 1);
    glutDisplayFunc(onBareDisplay);
    glutIdleFunc(onBareIdle);
    glutMainLoop();
    return 0;
}
