// Tests of the pointer mapping, the screen flow and the rules of play (all but the game's end).
#include "gameplay/Creature.h"
#include "gameplay/Geometry.h"
#include "gameplay/Random.h"
#include "gameplay/Stage.h"
#include "shell/Callbacks.h"
#include "shell/GameState.h"
#include "shell/PlayRules.h"
#include "shell/PointerState.h"

#include <GL/freeglut.h>

#include <gtest/gtest.h>

namespace {

// Feeds pointer moves, button presses and keys to PointerState, handlePlayClick and the key
// callbacks, then checks what they leave in the globals creature, currentStage and gameState.
// SetUp seeds the random numbers and resets those three, starting in play on the first stage.
// TearDown deletes whichever stage is current by then, so a test or a press may replace the stage
// but must not leave a deleted one behind. PointerState keeps its last position from one test to
// the next, so a test that depends on it calls pointAt first.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedRandom(99);
        creature = Creature();
        currentStage = new Stage(1);
        gameState = GameState::Playing;
    }
    void TearDown() override
    {
        delete currentStage;
        currentStage = nullptr;
    }
    static void press(int button) { PointerState::instance()->onButton(button, GLUT_DOWN, 0, 0); }
    static void release(int button) { PointerState::instance()->onButton(button, GLUT_UP, 0, 0); }
    static void pointAt(double x, double y) { PointerState::instance()->moveTo(x, y); }
};

} // namespace

TEST(PointerTest, WindowPixelsMapOntoThePlayfieldClampedToTheWindow)
{
    struct Case {
        double px, py;
        float x, y;
    };
    // 1024 pixels span x from -50 to 50 and 768 pixels span y from 75 down to 0, so y is flipped.
    // Pixel (768, 192) gives 768 / 1024 * 100 - 50 = 25 and 75 - 192 / 768 * 75 = 56.25. Pixel
    // (-30, 900) gives the same as the corner (0, 768).
    for (const Case& c : {Case{512, 384, 0, 37.5f}, Case{0, 0, -50, 75}, Case{1024, 768, 50, 0},
                          Case{-30, 900, -50, 0}, Case{2000, -5, 50, 75}, Case{768, 192, 25, 56.25f}}) {
        PointerState::instance()->moveTo(c.px, c.py);
        EXPECT_NEAR(PointerState::instance()->worldX, c.x, 1e-4) << c.px << ", " << c.py;
        EXPECT_NEAR(PointerState::instance()->worldY, c.y, 1e-4) << c.px << ", " << c.py;
    }
}

TEST_F(PlayTest, AnyPressLeadsFromTitleToInstructionsToPlayAndGoesNoFurther)
{
    gameState = GameState::Title;
    // The window's centre is (0, 37.5) in the playfield, right on the new creature, so a press
    // passed on to play by mistake could wake it.
    pointAt(512, 384);
    release(GLUT_LEFT_BUTTON);
    EXPECT_EQ(gameState, GameState::Title);
    press(GLUT_RIGHT_BUTTON);
    EXPECT_EQ(gameState, GameState::Instructions);
    release(GLUT_RIGHT_BUTTON);
    EXPECT_EQ(gameState, GameState::Instructions);
    press(GLUT_MIDDLE_BUTTON);
    EXPECT_EQ(gameState, GameState::Playing);
    EXPECT_FALSE(creature.awake);

    // The walk above reached play with a middle press, which wakes nothing anyway; this one uses
    // the left button, which does wake a creature within reach.
    gameState = GameState::Instructions;
    press(GLUT_LEFT_BUTTON);
    EXPECT_EQ(gameState, GameState::Playing);
    EXPECT_FALSE(creature.awake) << "the press that starts play does not wake the creature under it";
    EXPECT_FALSE(currentStage->activated);
}

TEST_F(PlayTest, ALeftPressWithinTenUnitsWakesAndTheNextSetsTheTarget)
{
    creature.x = 0;
    creature.y = 37.5f;
    // The distance is 10 exactly, so the comparison has to be a strict less-than.
    handlePlayClick(10, 37.5f, true, false);
    EXPECT_FALSE(creature.awake) << "exactly 10 units is too far";
    handlePlayClick(9.9f, 37.5f, true, false);
    EXPECT_TRUE(creature.awake);
    EXPECT_EQ(creature.targetX, 0) << "a waking press sets no target";
    // This point is about 35 units from the creature: the ten-unit limit applies to waking, not to
    // setting a target.
    handlePlayClick(30, 20, true, false);
    EXPECT_EQ(creature.targetX, 30);
    EXPECT_EQ(creature.targetY, 20);
    EXPECT_EQ(currentStage->kind, 1) << "an unrevealed stage stays";
}

TEST_F(PlayTest, PlayPressesActAtTheLastPointerPositionNotTheEvents)
{
    // About 5 units from the creature, and off its target, so a stray target would show.
    pointAt(560, 400);
    // Pixel (1000, 700) would be about (47.7, 6.6) in the playfield, far outside the ten units, so
    // the creature can wake only if the event's own position is ignored.
    PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 1000, 700);
    EXPECT_TRUE(creature.awake);
    PointerState::instance()->onButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 0);
    PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    EXPECT_FALSE(currentStage->activated);
    EXPECT_EQ(creature.targetX, 0) << "neither a middle press nor a release sets a target";
    EXPECT_EQ(creature.targetY, 37.5f);
    PointerState::instance()->onButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    // Pixel (560, 400) maps to 560 / 1024 * 100 - 50 = 4.6875 and 75 - 400 / 768 * 75 = 35.9375;
    // the event's (0, 0) would have given (-50, 75).
    EXPECT_NEAR(creature.targetX, 4.6875f, 1e-4);
    EXPECT_NEAR(creature.targetY, 35.9375f, 1e-4);
}

TEST_F(PlayTest, RightPressRevealsAndALeftPressAfterOnePointFiveMovesOn)
{
    handlePlayClick(-40, 70, false, true);
    EXPECT_TRUE(currentStage->activated) << "even with the creature asleep and far away";
    // Just short of the 1.5 seconds a reveal must run before a left press may leave the stage.
    currentStage->revealTime = 1.49f;
    handlePlayClick(-40, 70, true, false);
    EXPECT_EQ(currentStage->kind, 1);

    // Values a new creature does not have, so that the checks after the stage change prove they
    // were reset.
    creature.awake = true;
    creature.setGlow(0.8f);
    creature.age = 3;
    currentStage->revealTime = 1.5f;
    handlePlayClick(-40, 70, true, false);
    ASSERT_EQ(currentStage->kind, 2);
    EXPECT_FALSE(currentStage->activated);
    EXPECT_FALSE(creature.awake);
    EXPECT_EQ(creature.glow, 0);
    EXPECT_EQ(creature.age, 0);
    // The new place keeps 5 units away from the edges of the 100 by 75 playfield; the lower bounds
    // are included and the upper ones are not.
    EXPECT_GE(creature.x, -45.0f);
    EXPECT_LT(creature.x, 45.0f);
    EXPECT_GE(creature.y, 5.0f);
    EXPECT_LT(creature.y, 70.0f);
    EXPECT_EQ(creature.targetX, creature.x) << "the press's own target is overridden";
    EXPECT_EQ(creature.targetY, creature.y);
    EXPECT_EQ(creature.waypointY, -1);

    currentStage->activated = true;
    currentStage->revealTime = 2;
    handlePlayClick(0, 0, true, false);
    EXPECT_EQ(currentStage->kind, 3);
}

TEST_F(PlayTest, ARightPressOnARevealingStageChangesNothing)
{
    // Whether the reveal began with an earlier right press or with the creature's arrival, it runs on.
    for (bool byArrival : {false, true}) {
        // Each pass needs an unrevealed stage, and the old one must be deleted before its pointer
        // is overwritten.
        delete currentStage;
        currentStage = new Stage(1);
        if (byArrival)
            currentStage->checkArrival(currentStage->sourceX, currentStage->sourceY);
        else
            handlePlayClick(0, 0, false, true);
        currentStage->update(0.8f);
        // A press that restarted the reveal would set the time back from 0.8, and the player would
        // wait longer for the next stage.
        handlePlayClick(0, 0, false, true);
        EXPECT_TRUE(currentStage->activated);
        EXPECT_EQ(currentStage->revealTime, 0.8f) << (byArrival ? "after arrival" : "a second right press");
    }
}

TEST_F(PlayTest, NewPositionDrawsYBeforeX)
{
    seedRandom(5);
    // Two separate statements fix the order of the draws; as arguments of a single call their
    // order would be unspecified in C++. Drawn the other way round, the same seed gives another
    // place.
    const float y = randomBetween(5, 70);
    const float x = randomBetween(-45, 45);
    // Seeding again makes the press repeat the two draws above, which holds only as long as
    // nothing else in the stage change draws a number before them.
    seedRandom(5);
    currentStage->activated = true;
    currentStage->revealTime = 1.5f;
    // The creature is asleep and 37.5 units away, so this also shows that leaving a revealed stage
    // needs no awake creature.
    handlePlayClick(0, 0, true, false);
    EXPECT_EQ(creature.x, x);
    EXPECT_EQ(creature.y, y);
}

TEST_F(PlayTest, ArrowKeysStepTheGlowOnEveryScreen)
{
    gameState = GameState::Title;
    for (int i = 0; i < 10; ++i)
        onSpecialKey(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(creature.glow, 1.0f);
    // An eleventh step changes nothing: the glow stops at 1.
    onSpecialKey(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(creature.glow, 1.0f);
    gameState = GameState::Playing;
    for (int i = 0; i < 10; ++i)
        onSpecialKey(GLUT_KEY_DOWN, 0, 0);
    // Ten single-precision steps of 0.1 leave a few hundred-millionths: dark for every purpose.
    EXPECT_NEAR(creature.glow, 0.0f, 1e-6f);
    // The tiny remainder is kept for an exact comparison, since the glow need not be 0 here.
    const float glow = creature.glow;
    onSpecialKey(GLUT_KEY_LEFT, 0, 0);
    onKey('a', 0, 0);
    EXPECT_EQ(creature.glow, glow);
    EXPECT_EQ(gameState, GameState::Playing);
}

TEST_F(PlayTest, LeavingTheThirdStageEndsTheGameOnceAndKeepsTheStageAndWithoutAnEndDoesNothing)
{
    // Static, so that the lambda can count without a capture; it is set to 0 separately because a
    // static keeps its value if the test is run again in the same process.
    static int ends;
    ends = 0;
    setGameEnd([] { ++ends; });
    delete currentStage;
    currentStage = new Stage(3);
    Stage* third = currentStage;
    handlePlayClick(0, 0, false, true);
    currentStage->revealTime = 1.4f;
    handlePlayClick(0, 0, true, false);
    EXPECT_EQ(ends, 0) << "not before the reveal has run 1.5 s";
    currentStage->revealTime = 1.5f;
    handlePlayClick(0, 0, true, false);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(currentStage, third);
    // Also takes the counting lambda out again, so later tests do not call it.
    setGameEnd(nullptr);
    // The stage is still revealed for 1.5 seconds, so this press does reach the step that would
    // end the game.
    handlePlayClick(0, 0, true, false);
    EXPECT_EQ(currentStage, third) << "with no end registered, leaving the last stage does nothing";
}

TEST_F(PlayTest, NothingButPlayReactsToPlayClicks)
{
    gameState = GameState::Instructions;
    // In play this call would wake the creature, as it points straight at it, and reveal the stage
    // through the right button.
    handlePlayClick(0, 37.5f, true, true);
    EXPECT_FALSE(creature.awake);
    EXPECT_FALSE(currentStage->activated);
}
