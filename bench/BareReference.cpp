// The bare program the game is measured against: the game's window, and each frame a clear, LAYERS
// full-window textured layers through the game's camera (none by default), and a swap.
// Usage: bare_reference [LAYERS]
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int width = 1024;
constexpr int height = 768;

std::vector<GLuint> layers;
bool firstFrameShown = false;

// A picture of its own for each layer, made in memory: opaque like the game's stage pictures, and
// uploaded the way the game's loader does, RGBA without mipmaps.
GLuint makeLayer(int index)
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* texel = &pixels[(std::size_t(y) * width + x) * 4];
            texel[0] = static_cast<unsigned char>(x / 4 + index * 40);
            texel[1] = static_cast<unsigned char>(y / 3 + index * 70);
            texel[2] = static_cast<unsigned char>((x ^ y) + index * 25);
            texel[3] = 255;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// The playfield, x -50..50 and y 0..75 at z 0, which the camera fits to the window.
void drawLayer(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-50, 0);
    glTexCoord2f(1, 1);
    glVertex2f(50, 0);
    glTexCoord2f(1, 0);
    glVertex2f(50, 75);
    glTexCoord2f(0, 0);
    glVertex2f(-50, 75);
    glEnd();
}

void onDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!layers.empty()) {
        glLoadIdentity();
        glTranslatef(0, -37.5f, -37.5f);
        // Blended and alpha-tested, as the game draws every layer of a stage.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glColor4f(1, 1, 1, 1);
        for (const GLuint texture : layers)
            drawLayer(texture);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    }
    glutSwapBuffers();
    // Said after the first frame, so that saying it costs the first frame nothing.
    if (!firstFrameShown) {
        firstFrameShown = true;
        std::printf("%s; %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
        std::fflush(stdout);
    }
}

void onReshape(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, 4.0 / 3.0, 0.001, 200);
    glMatrixMode(GL_MODELVIEW);
}

void onIdle()
{
    glutPostRedisplay();
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(width, height);
    glutCreateWindow("Duskmere");
    glutPositionWindow(100, 100);

    // The game's fixed drawing state.
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClearColor(1, 1, 1, 1);

    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < count; ++i)
        layers.push_back(makeLayer(i));

    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMainLoop();
    return 0;
}
