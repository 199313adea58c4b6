// Tests of the camera's window size, projection and viewing translation in a real GL context.
#include "presentation/Camera.h"

#include "support/GlTest.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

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

TEST(CameraTest, AnyOtherSizeOnlyClearsTheFrameAndAsksForTheRightOne)
{
    Camera* camera = Camera::instance();
    camera->resize(1024, 768);
    for (auto size : {std::array<int, 2>{1280, 1024}, {1024, 767}, {1023, 768}}) {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(1, 1, 1, 1);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1, 2, 3);
        const Matrices before = currentMatrices();
        camera->resize(size[0], size[1]);
        EXPECT_TRUE(currentMatrices() == before) << size[0] << " by " << size[1];
        EXPECT_EQ(camera->width(), 1024);
        EXPECT_EQ(camera->height(), 768);
        EXPECT_TRUE(near(pixelAt(300, 300), {255, 255, 255, 255}));
    }
    camera->resize(1024, 768);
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

TEST(CameraTest, InAWindowHeldAtAnotherSizeThePointerMapsThroughTheCentredFrame)
{
    Camera* camera = Camera::instance();
    struct Case {
        int windowW, windowH;
        double px, py;
        float x, y;
    };
    // 1280 by 1005 is what a maximising window manager held the window at: the frame starts 128 pixels
    // in and 118 down. A smaller window crops the frame's edges, 20 pixels each way.
    for (const Case& c : {Case{1280, 1005, 640, 502, 0, 37.5f}, Case{1280, 1005, 128, 118, -50, 75},
                          Case{1280, 1005, 1152, 886, 50, 0}, Case{1280, 1005, 0, 0, -50, 75},
                          Case{1280, 1005, 1279, 1004, 50, 0}, Case{1280, 1005, 1280, 502, 50, 37.5f},
                          Case{984, 728, 492, 364, 0, 37.5f}, Case{984, 728, 0, 0, -48.046875f, 73.046875f},
                          Case{1024, 768, 512, 384, 0, 37.5f}, Case{1024, 768, 0, 0, -50, 75}}) {
        camera->resize(c.windowW, c.windowH);
        const PlayfieldPoint p = camera->toPlayfield(c.px, c.py);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.windowW << " by " << c.windowH << " at " << c.px << ", " << c.py;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.windowW << " by " << c.windowH << " at " << c.px << ", " << c.py;
    }
    camera->resize(1024, 768);
}
