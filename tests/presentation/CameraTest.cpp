// Tests of the camera's window size, projection and viewing translation in a real GL context.
#include "presentation/Camera.h"

#include "support/GlTest.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

struct Matrices {
    std::array<GLint, 4> viewport;
    std::array<GLdouble, 16> projection;
    std::array<GLdouble, 16> modelview;
    bool operator==(const Matrices& o) const
    {
        return viewport == o.viewport && projection == o.projection && modelview == o.modelview;
    }
};

Matrices currentMatrices()
{
    Matrices m{};
    glGetIntegerv(GL_VIEWPORT, m.viewport.data());
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview.data());
    return m;
}

// Where a playfield point lands in window pixels, origin bottom-left as GL counts them.
std::array<double, 2> project(double x, double y)
{
    const Matrices m = currentMatrices();
    double wx = 0, wy = 0, wz = 0;
    gluProject(x, y, 0, m.modelview.data(), m.projection.data(), m.viewport.data(), &wx, &wy, &wz);
    return {wx, wy};
}

} // namespace

TEST(CameraTest, TheWindowSizeSetsViewportProjectionAndViewingTranslation)
{
    Camera* camera = Camera::instance();
    glMatrixMode(GL_MODELVIEW);
    glScalef(3, 3, 3);
    camera->resize(1024, 768);
    const Matrices first = currentMatrices();
    EXPECT_EQ(camera->width(), 1024);
    EXPECT_EQ(camera->height(), 768);
    EXPECT_EQ(first.viewport, (std::array<GLint, 4>{0, 0, 1024, 768}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    struct Case {
        double x, y, px, py;
    };
    for (const Case& c : {Case{0, 37.5, 512, 384}, Case{-50, 0, 0, 0}, Case{50, 75, 1024, 768}}) {
        const auto p = project(c.x, c.y);
        EXPECT_NEAR(p[0], c.px, 1e-3) << c.x << ", " << c.y;
        EXPECT_NEAR(p[1], c.py, 1e-3) << c.x << ", " << c.y;
    }
    camera->resize(1024, 768);
    EXPECT_TRUE(currentMatrices() == first);
    EXPECT_NEAR(camera->viewHalfHeight(), 37.5, 1e-12);
}

// The window here is really 1024 by 768; the camera is told of other sizes, as a window manager would hold
// the window at them.
TEST(CameraTest, AnyOtherSizeShowsThePictureInItsLargestFourByThreeRectangle)
{
    Camera* camera = Camera::instance();
    camera->resize(1024, 768);
    const Matrices own = currentMatrices();
    struct Case {
        int w, h;
        std::array<GLint, 4> viewport; // GL's, counted from the bottom
    };
    for (const Case& c : {Case{1280, 1024, {0, 32, 1280, 960}}, Case{1024, 767, {2, 1, 1020, 765}},
                          Case{1023, 768, {1, 2, 1020, 765}}, Case{936, 702, {0, 0, 936, 702}},
                          Case{800, 1000, {0, 200, 800, 600}}}) {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(1, 1, 1, 1);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1, 2, 3);
        camera->resize(c.w, c.h);
        const Matrices shown = currentMatrices();
        EXPECT_EQ(shown.viewport, c.viewport) << c.w << " by " << c.h;
        EXPECT_EQ(camera->width(), c.viewport[2]) << c.w << " by " << c.h;
        EXPECT_EQ(camera->height(), c.viewport[3]) << c.w << " by " << c.h;
        EXPECT_EQ(shown.projection, own.projection) << c.w << " by " << c.h;
        EXPECT_EQ(shown.modelview, own.modelview) << c.w << " by " << c.h;
        EXPECT_TRUE(near(pixelAt(300, 300), {255, 255, 255, 255})) << "cleared";
    }
    // A minimised window may report no area at all: the picture stays as it was.
    camera->resize(1280, 1024);
    const Matrices before = currentMatrices();
    for (auto size : {std::array<int, 2>{0, 0}, {3, 768}, {1024, 2}}) {
        camera->resize(size[0], size[1]);
        EXPECT_TRUE(currentMatrices() == before) << size[0] << " by " << size[1];
        EXPECT_EQ(camera->width(), 1280);
    }
    camera->resize(1024, 768);
    EXPECT_TRUE(currentMatrices() == own);
}

// Without a window manager the toolkit's requests are granted: the window goes to the size it is kept at.
TEST(CameraTest, AnyOtherSizeIsAnsweredWithARequestForTheKeptOne)
{
    Camera* camera = Camera::instance();
    // Until the toolkit has told the camera of the window's new size, through the reshape callback.
    const auto windowGoesTo = [camera](int w, int h) {
        for (int turn = 0; turn < 2000; ++turn) {
            glutMainLoopEvent();
            if (glutGet(GLUT_WINDOW_WIDTH) == w && glutGet(GLUT_WINDOW_HEIGHT) == h && camera->width() == w &&
                camera->height() == h)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    camera->keepWindowAt(1000, 750);
    camera->resize(1024, 768);
    EXPECT_TRUE(windowGoesTo(1000, 750)) << "asked for the kept size";
    camera->keepWindowAt(1024, 768);
    camera->resize(1000, 750);
    ASSERT_TRUE(windowGoesTo(1024, 768)) << "back at the usual size";
}

TEST(CameraTest, ApplyRestoresTheViewingTranslationWhateverCameBefore)
{
    Camera* camera = Camera::instance();
    camera->resize(1024, 768);
    std::array<GLdouble, 16> expected{};
    glGetDoublev(GL_MODELVIEW_MATRIX, expected.data());
    EXPECT_EQ(expected[12], 0);
    EXPECT_EQ(expected[13], -37.5);
    EXPECT_EQ(expected[14], -37.5);
    glScalef(2, 5, 1);
    glTranslatef(4, 4, 4);
    camera->apply();
    std::array<GLdouble, 16> actual{};
    glGetDoublev(GL_MODELVIEW_MATRIX, actual.data());
    EXPECT_EQ(actual, expected);
}

TEST(CameraTest, InAWindowOfAnotherSizeThePointerMapsThroughThePicture)
{
    Camera* camera = Camera::instance();
    struct Case {
        int windowW, windowH;
        double px, py;
        float x, y;
    };
    // A maximising window manager held the window at 1280 by 1005: the picture is 1280 by 960, 22 rows down.
    // Fitted to a small screen, the window is the picture. Taller than 4:3, the black lies above and below;
    // fullscreen on 1920 by 1080, to the sides. A press on the black counts at the picture's nearest edge.
    for (const Case& c : {Case{1280, 1005, 640, 502, 0, 37.5f},
                          Case{1280, 1005, 0, 22, -50, 75},
                          Case{1280, 1005, 1280, 982, 50, 0},
                          Case{1280, 1005, 0, 0, -50, 75},
                          Case{1280, 1005, 1279, 1004, 49.921875f, 0},
                          Case{1280, 1005, 320, 262, -25, 56.25f},
                          Case{936, 702, 468, 351, 0, 37.5f},
                          Case{936, 702, 0, 0, -50, 75},
                          Case{936, 702, 936, 702, 50, 0},
                          Case{936, 702, 234, 526.5, -25, 18.75f},
                          Case{800, 1000, 400, 500, 0, 37.5f},
                          Case{800, 1000, 400, 100, 0, 75},
                          Case{800, 1000, 400, 950, 0, 0},
                          Case{1920, 1080, 960, 540, 0, 37.5f},
                          Case{1920, 1080, 240, 0, -50, 75},
                          Case{1920, 1080, 100, 540, -50, 37.5f},
                          Case{1920, 1080, 1900, 1080, 50, 0},
                          Case{1024, 768, 512, 384, 0, 37.5f},
                          Case{1024, 768, 0, 0, -50, 75},
                          Case{1024, 768, 1024, 768, 50, 0},
                          Case{1024, 768, -30, 900, -50, 0}}) {
        camera->resize(c.windowW, c.windowH);
        const PlayfieldPoint p = camera->toPlayfield(c.px, c.py);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.windowW << " by " << c.windowH << " at " << c.px << ", " << c.py;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.windowW << " by " << c.windowH << " at " << c.px << ", " << c.py;
    }
    camera->resize(1024, 768);
}
