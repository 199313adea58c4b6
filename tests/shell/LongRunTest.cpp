// A long run: ten minutes of play on the test clock, through the real update and drawing, as a restless
// player would play them.
#include "gameplay/Creature.h"
#include "gameplay/Random.h"
#include "gameplay/Stage.h"
#include "shell/Callbacks.h"
#include "shell/GameState.h"
#include "shell/GameWindow.h"
#include "shell/PlayRules.h"
#include "shell/PointerState.h"
#include "support/GlTest.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>

namespace {

// The process's resident memory in KiB, from /proc.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

GLint modelviewDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// After the third stage the game would end; here it begins again, so the run goes on.
void startOver()
{
    delete currentStage;
    currentStage = new Stage(1);
}

class LongRunTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        setGameEnd(startOver);
    }
    void TearDown() override
    {
        setGameEnd(closeGameWindow);
        DrawingTest::TearDown();
    }

    std::mt19937 random{20261217};

    // One frame of play: the clock moves by one of the frame times a busy or idle machine gives, and now
    // and then the player moves the pointer and presses a button.
    void playFrame()
    {
        static constexpr std::uint32_t frameMs[] = {0, 1, 16, 120, 500};
        testClockMs += frameMs[random() % 5];
        switch (random() % 40) {
        case 0:
            PointerState::instance()->moveTo(random() % 1024, random() % 768);
            PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
            PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
            break;
        case 1:
            // Straight at the creature, to wake it.
            PointerState::instance()->moveTo(pixelX(creature.x), pixelY(creature.y));
            PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
            break;
        case 2:
            PointerState::instance()->onButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
            break;
        case 3:
            onSpecialKey(random() % 2 ? GLUT_KEY_UP : GLUT_KEY_DOWN, 0, 0);
            break;
        }
        drawGameFrame();
        // As the buffer swap would, let the driver finish the frame.
        glFinish();
    }
};

} // namespace

TEST_F(LongRunTest, TenMinutesOfPlayStayFiniteFlatAndClean)
{
    seedRandom(4242);
    const std::uint32_t start = testClockMs;
    const std::uint32_t warmUp = start + 60'000, end = start + 600'000;
    const GLint depth = modelviewDepth();
    long settledKiB = -1;
    int frames = 0, stages = 0;
    int kind = currentStage->kind;
    while (testClockMs - start < end - start) {
        playFrame();
        ++frames;
        if (currentStage->kind != kind) {
            kind = currentStage->kind;
            ++stages;
        }
        // The playfield is 100 by 75 units; wander points may lie up to 15 units beyond it.
        ASSERT_TRUE(std::isfinite(creature.x) && std::isfinite(creature.y)) << "frame " << frames;
        ASSERT_LT(std::abs(creature.x), 100.0f) << "frame " << frames;
        ASSERT_GT(creature.y, -40.0f) << "frame " << frames;
        ASSERT_LT(creature.y, 115.0f) << "frame " << frames;
        ASSERT_EQ(modelviewDepth(), depth) << "frame " << frames;
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frames;
        // The driver builds what it needs for each new kind of layer in the first minutes; after that
        // nothing may grow.
        if (settledKiB < 0 && testClockMs - start >= warmUp - start) settledKiB = residentKiB();
    }
    const long grownKiB = residentKiB() - settledKiB;
    RecordProperty("frames", frames);
    RecordProperty("stage_changes", stages);
    RecordProperty("resident_growth_kib", static_cast<int>(grownKiB));
    EXPECT_GT(stages, 10) << "the run should see many stages through";
    EXPECT_LT(grownKiB, 2048) << "resident memory grew after the first minute";
    expectRestingState(currentGlState());
}
