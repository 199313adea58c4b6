// Tests of whole frames: splash screens, the veil, the light disc, the halo and the reveal.
#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "presentation/Camera.h"
#include "shell/Game.h"
#include "shell/GameState.h"
#include "support/GlTest.h"

#include <GL/gl.h>

#include <vector>

namespace {

const Rgba white{255, 255, 255, 255};

class FrameTest : public DrawingTest {
protected:
    // Puts the creature at (0, 37.5), the middle of the playfield, which lands on window pixel
    // (512, 384). The tick takes the clock's present reading as the starting point, so the first
    // frame drawn counts only the time a test adds to testClockMs.
    void SetUp() override
    {
        DrawingTest::SetUp();
        creature.x = 0;
        creature.y = 37.5f;
        Game::instance()->tick();
    }
    // Gives the creature a disc of 15 units times the glow, so 0.5 makes 7.5. Nothing here puts it
    // back to sleep, so a test that needs it sleeping must draw those frames first.
    static void wake(float glow)
    {
        creature.awake = true;
        creature.wakeTime = 2;
        creature.setGlow(glow);
    }
    // The whole back buffer, bottom row first as GL counts them.
    static std::vector<Rgba> backBuffer()
    {
        std::vector<Rgba> pixels(1024 * 768);
        glReadBuffer(GL_BACK);
        // Rows are packed without padding, so pixel (x, y) lies at index y * 1024 + x.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The pixel a given distance right of the creature.
    static Rgba rightOfCreature(float units)
    {
        return pixelAt(pixelX(creature.x + units), pixelY(creature.y));
    }
};

} // namespace

TEST_F(FrameTest, SplashScreensShowOnlyTheirPictureAndNothingRuns)
{
    // Awake and activated, so that an age and a reveal time still at zero are owed to the splash
    // screen and not to a stage at rest.
    creature.awake = true;
    currentStage->activated = true;
    for (auto [state, picture] :
         {std::pair{GameState::Title, "titlescreen.png"}, {GameState::Instructions, "instructions.png"}}) {
        gameState = state;
        testClockMs += 100;
        drawGameFrame();
        EXPECT_NEAR(Game::instance()->frameSeconds(), 0.1, 1e-9) << "the clock ticks on every screen";
        EXPECT_TRUE(near(pixelAt(512, 384), colour(picture)));
        EXPECT_TRUE(near(pixelAt(20, 740), colour(picture)));
        EXPECT_EQ(creature.age, 0) << "the creature waits for play";
        EXPECT_EQ(currentStage->revealTime, 0);
        expectRestingState(currentGlState());
    }
}

TEST_F(FrameTest, ASleepingCreatureLiesOnTopOfAnUnbrokenVeil)
{
    useImages({{"body.png", white}});
    // The stage is set as if well into its reveal, yet the creature is not woken: the veil may
    // open only for an awake one.
    currentStage->activated = true;
    currentStage->revealTime = 3;
    drawGameFrame();
    const Rgba veil = colour("background.png");
    for (auto [x, y] : {std::pair{20, 20}, {1000, 740}, {pixelX(20), pixelY(37.5f)}})
        EXPECT_TRUE(near(pixelAt(x, y), veil))
            << x << ", " << y << ": veiled even while the stage is revealed";
    // Six percent of white over the veil: a veil channel of 100 would come out near 109.
    EXPECT_TRUE(near(rightOfCreature(0), blend(veil, white, 0.06f))) << "the faint body shows over the veil";
    expectRestingState(currentGlState());
}

TEST_F(FrameTest, AnAwakeCreaturesDiscShowsTheStageThroughTheVeil)
{
    const Rgba dark = colour("bg1-dark.png"), veil = colour("background.png");
    struct Case {
        float glow;
        float inside;
        float outside;
    };
    // The probes sit on either side of the rim: the radius is 15 at full glow, between 14 and 16,
    // and 7.5 at half glow, between 7 and 8.
    for (const Case& c : {Case{1, 14, 16}, Case{0.5f, 7, 8}}) {
        wake(c.glow);
        drawGameFrame();
        EXPECT_TRUE(near(rightOfCreature(c.inside), dark)) << c.glow;
        // The creature stands at x = 0, so the negated distance is the mirror point on its left.
        EXPECT_TRUE(near(pixelAt(pixelX(-c.inside), pixelY(37.5f)), dark)) << c.glow;
        EXPECT_TRUE(near(rightOfCreature(c.outside), veil)) << c.glow;
        EXPECT_TRUE(near(pixelAt(20, 20), veil)) << c.glow;
        expectRestingState(currentGlState());
    }
    wake(0);
    drawGameFrame();
    EXPECT_TRUE(near(rightOfCreature(0), veil)) << "no glow, no disc: the veil covers even the creature";
}

TEST_F(FrameTest, TheRevealFadesTheVeilAndWidensTheDisc)
{
    const Rgba dark = colour("bg1-dark.png"), source = colour("bg1-source.png"),
               full = colour("bg1-full.png"), veil = colour("background.png");
    wake(1);
    currentStage->activated = true;
    struct Case {
        float revealTime;
        Rgba inside; // 20 units right: within the disc only once it widens
        Rgba corner; // the far corner, 62 units away: outside even the widest disc
    };
    // At reveal time 1.5 the stage is 60 percent of the way from source to full, while the veil
    // still covers the corner at 40 percent. By 2.1 both fades are over.
    const Rgba midFull = blend(source, full, 0.6f);
    const Case cases[] = {
        {0.3f, veil, veil},
        {1.5f, midFull, blend(midFull, veil, 0.4f)},
        {2.1f, full, full},
        {3.6f, full, full},
    };
    for (const Case& c : cases) {
        // The test clock stands still here, so each frame is drawn at the reveal time just set.
        // The phase goes back to 0 so that no case leans on the one before it.
        currentStage->phase = 0;
        currentStage->revealTime = c.revealTime;
        drawGameFrame();
        EXPECT_TRUE(near(rightOfCreature(20), c.inside)) << c.revealTime;
        EXPECT_TRUE(near(pixelAt(1020, 764), c.corner)) << c.revealTime;
        expectRestingState(currentGlState());
    }
    // Ten units is inside even the disc that has not widened yet, which makes the first fade
    // visible: at 0.3 the stage is halfway from dark to source, though the veil still hides it at
    // 20 units.
    currentStage->phase = 0;
    currentStage->revealTime = 0.3f;
    drawGameFrame();
    EXPECT_TRUE(near(rightOfCreature(10), blend(dark, source, 0.5f)));
}

TEST_F(FrameTest, TheHaloShinesInsideTheDiscAndFadesWithTheVeil)
{
    // An opaque white halo hides the stage's colour, so a white pixel means that the halo is
    // showing.
    useImages({{"overlay.png", white}});
    wake(1);
    drawGameFrame();
    EXPECT_TRUE(near(rightOfCreature(10), white));
    EXPECT_TRUE(near(rightOfCreature(16), colour("background.png"))) << "outside the disc the veil covers it";

    currentStage->activated = true;
    currentStage->revealTime = 3.6f;
    drawGameFrame();
    EXPECT_TRUE(near(rightOfCreature(10), colour("bg1-full.png"))) << "fully revealed, the halo is gone";
}

TEST_F(FrameTest, FramesLeaveTheStateAndTheMatrixStackAsTheyFoundThem)
{
    // Sleeping frames come first, since waking is not undone. A hundred frames on each screen let
    // a small leak add up: one unmatched push per frame would overflow a modelview stack of 32,
    // the least GL guarantees.
    for (bool awake : {false, true}) {
        if (awake) wake(0.7f);
        for (GameState state : {GameState::Title, GameState::Instructions, GameState::Playing}) {
            gameState = state;
            for (int frame = 0; frame < 100; ++frame) {
                testClockMs += 16;
                drawGameFrame();
            }
            expectRestingState(currentGlState());
        }
    }
}

// The window is really 1024 by 768; the camera is told the window has another size, and the part of that
// window which this one covers is compared with a frame drawn at 1024 by 768, scaled to the picture's
// rectangle, and black around it.
TEST_F(FrameTest, InAWindowOfAnotherSizeTheWholeFrameShowsAsLargeAsFitsCentredOnBlack)
{
    wake(0.7f);
    Camera* camera = Camera::instance();
    for (GameState state : {GameState::Title, GameState::Playing}) {
        gameState = state;
        camera->resize(1024, 768);
        drawGameFrame();
        const std::vector<Rgba> own = backBuffer();
        // Smaller and wider than the window (968 by 726 in the middle), taller (1000 by 750), and larger, as
        // a maximised window is (1280 by 960, of which this window holds the lower left part).
        for (auto [w, h] : {std::pair{984, 728}, {1000, 800}, {1280, 1005}}) {
            camera->resize(w, h);
            drawGameFrame();
            const std::vector<Rgba> shown = backBuffer();
            const int left = camera->pictureLeft();
            // The camera counts pictureTop from the top, GL counts rows from the bottom. At 1280
            // by 1005 the picture is 960 high with 22 rows above it, so it starts at row 1005 -
            // 960 - 22 = 23.
            const int bottom = h - camera->height() - camera->pictureTop();
            // Tallied and checked once per size, since an expectation for each pixel could fail
            // 786432 times.
            int inPicture = 0, unlike = 0, notBlack = 0;
            for (int y = 0; y < 768; ++y) {
                for (int x = 0; x < 1024; ++x) {
                    const Rgba actual = shown[y * 1024 + x];
                    const int px = x - left, py = y - bottom;
                    // This also takes in pixels beyond the size the camera was told, such as
                    // columns 984 to 1023 for 984 by 728. They must be black too.
                    if (px < 0 || px >= camera->width() || py < 0 || py >= camera->height()) {
                        if (actual.r || actual.g || actual.b) ++notBlack;
                        continue;
                    }
                    ++inPicture;
                    // The pixel of the 1024 by 768 frame that this one shows, scaled.
                    const Rgba expected =
                        own[(py * 768 / camera->height()) * 1024 + px * 1024 / camera->width()];
                    // In the 968 by 726 picture, pixel (484, 363) is held against (512, 384) of
                    // the usual frame. The integer division picks a single source pixel without
                    // smoothing, and the tolerance of 24 takes up small differences.
                    if (!near(actual, expected, 24)) ++unlike;
                }
            }
            EXPECT_EQ(notBlack, 0) << w << " by " << h << ", screen " << static_cast<int>(state)
                                   << ": pixels around the picture that are not black";
            // Only the light disc's rim may land a pixel apart.
            EXPECT_LT(unlike, inPicture / 200) << w << " by " << h << ", screen " << static_cast<int>(state)
                                               << ": pixels unlike the frame scaled, of " << inPicture;
            expectRestingState(currentGlState());
            // A scissor test left on would clip later clears, and a clear colour left black would
            // darken them. Red, green and blue at 1 each add up to 3.
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
            float clearColour[4] = {};
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
            EXPECT_EQ(clearColour[0] + clearColour[1] + clearColour[2], 3) << "the playfield clears to white";
        }
        // The camera is one shared instance, so its size would otherwise carry over to the next
        // screen or test. This comparison is exact, without a tolerance.
        camera->resize(1024, 768);
        drawGameFrame();
        EXPECT_TRUE(backBuffer() == own) << "back at 1024 by 768, the frame is the usual one";
    }
}
