// Tests of the stage's pictures, its two cross-fades and its veil in a real GL context.
#include "gameplay/Stage.h"
#include "presentation/PictureBank.h"
#include "support/GlTest.h"

namespace {

// Sets the reveal clock by hand, draws one frame and compares single pixels with the blend
// expected at that moment. The tests share currentStage, which draw() both reads and changes: it
// can move phase on, and it returns the alpha that drawVeil() takes. The stage is drawn first and
// the veil over it.
class StageDrawingTest : public DrawingTest {
protected:
    float drawStageAt(float revealTime, bool activated = true)
    {
        startFrame();
        currentStage->activated = activated;
        currentStage->revealTime = revealTime;
        return currentStage->draw();
    }
};

} // namespace

TEST_F(StageDrawingTest, TheRevealCrossFadesDarkToSourceToFullAsTheVeilAlphaFalls)
{
    const Rgba dark = colour("bg1-dark.png"), source = colour("bg1-source.png"),
               full = colour("bg1-full.png");
    struct Case {
        bool activated;
        float revealTime;
        Rgba shown;
        float veilAlpha;
        int phase;
    };
    // The first fade lasts 0.6 and the second 1.5: at 1.5 the second is (1.5 - 0.6) / 1.5 = 0.6
    // through, and the veil alpha is 1 - 0.6 = 0.4. At 3.6 the alpha has run on to -1.
    const Case cases[] = {
        {false, 0, dark, 1, 0},     {true, 0.3f, blend(dark, source, 0.5f), 1, 0},
        {true, 0.6f, source, 1, 1}, {true, 1.5f, blend(source, full, 0.6f), 0.4f, 1},
        {true, 3.6f, full, -1, 1},
    };
    for (const Case& c : cases) {
        // draw() advances phase itself, so each case starts from 0 to show whether it did.
        currentStage->phase = 0;
        const float veilAlpha = drawStageAt(c.revealTime, c.activated);
        EXPECT_NEAR(veilAlpha, c.veilAlpha, 1e-5) << c.revealTime;
        EXPECT_EQ(currentStage->phase, c.phase) << c.revealTime;
        EXPECT_TRUE(near(pixelAt(512, 384), c.shown)) << c.revealTime;
        expectRestingState(currentGlState());
    }
}

TEST_F(StageDrawingTest, EachKindDrawsItsOwnPicturesAndOthersDrawNothing)
{
    delete currentStage;
    currentStage = new Stage(2);
    currentStage->phase = 1;
    EXPECT_EQ(currentStage->currentPicture(), pictureBank->bg2Source);
    drawStageAt(1.0f);
    EXPECT_TRUE(
        near(pixelAt(512, 384), blend(colour("bg2-source.png"), colour("bg2-full.png"), 0.4f / 1.5f)));

    // These lie just outside kinds 1 to 3 and phases 0 and 1, where -1 means no picture.
    for (auto [kind, phase] : {std::pair{0, 0}, {4, 0}, {1, 2}, {1, -1}}) {
        Stage stage(kind);
        stage.phase = phase;
        EXPECT_EQ(stage.currentPicture(), -1) << kind << ", " << phase;
    }
    delete currentStage;
    currentStage = new Stage(7);
    drawStageAt(0, false);
    EXPECT_TRUE(near(pixelAt(512, 384), {255, 255, 255, 255}));
}

TEST_F(StageDrawingTest, TheVeilCoversTheStageWithItsAlphaAndNothingAtZero)
{
    const Rgba dark = colour("bg1-dark.png"), veil = colour("background.png");
    for (float alpha : {1.0f, 0.5f, 0.0f, -0.6f}) {
        // The veil blends over what is already there, so the stage is drawn afresh for each alpha.
        drawStageAt(0, false);
        currentStage->drawVeil(alpha);
        const float shown = alpha < 0 ? 0 : alpha;
        EXPECT_TRUE(near(pixelAt(200, 600), blend(dark, veil, shown))) << alpha;
        expectRestingState(currentGlState());
    }
}
