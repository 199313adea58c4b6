// Tests of the frame clock and the update step, on a clock the test controls.
#include "gameplay/Creature.h"
#include "gameplay/Stage.h"
#include "shell/Game.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Steps Game through time by hand: fakeClock returns nowMs, and a test sets nowMs before
// Game::instance() creates the game, because the first tick measures from that moment. Then it
// moves nowMs on and calls tick(). SetUp and TearDown shut the game down, so no test inherits
// another's last tick.
std::uint32_t nowMs = 0;

std::uint32_t fakeClock()
{
    return nowMs;
}

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setClock(fakeClock);
        Game::shutdown();
    }
    void TearDown() override { Game::shutdown(); }
};

} // namespace

TEST_F(GameClockTest, FrameTimeIsTheIntervalCappedAtPointOneTwo)
{
    struct Case {
        std::uint32_t previous, now;
        double seconds;
    };
    // 1121 - 1000 is 121 ms, cut to 0.12 s. In the last case the millisecond counter wraps:
    // 0xFFFFFFFA is 6 below 2^32, so unsigned subtraction gives 6 + 6 = 12 ms.
    for (const Case& c : {Case{1000, 1016, 0.016}, Case{1000, 1120, 0.12}, Case{1000, 1121, 0.12},
                          Case{1000, 6000, 0.12}, Case{1000, 1000, 0}, Case{0xFFFFFFFAu, 6, 0.012}}) {
        nowMs = c.previous;
        // Without this, the game of the previous case would measure from its own last tick, not
        // from c.previous.
        Game::shutdown();
        Game* game = Game::instance();
        nowMs = c.now;
        game->tick();
        EXPECT_DOUBLE_EQ(game->frameSeconds(), c.seconds) << c.previous << " to " << c.now;
    }
}

TEST_F(GameClockTest, FirstTickMeasuresFromCreationAndLaterTicksFromThePreviousOne)
{
    nowMs = 500;
    Game* game = Game::instance();
    EXPECT_EQ(game->frameSeconds(), 0);
    EXPECT_FALSE(game->started());
    nowMs = 530;
    game->tick();
    EXPECT_DOUBLE_EQ(game->frameSeconds(), 0.03);
    nowMs = 537;
    game->tick();
    EXPECT_DOUBLE_EQ(game->frameSeconds(), 0.007);
}

TEST_F(GameClockTest, UpdateAdvancesCreatureThenStageByTheSameFloat)
{
    currentStage = new Stage(1);
    Creature saved = creature;
    creature = Creature();
    // The creature starts on the stage's source, so the first update already counts as an arrival.
    creature.x = currentStage->sourceX;
    creature.y = currentStage->sourceY;
    creature.setTarget(creature.x, creature.y);

    nowMs = 0;
    Game* game = Game::instance();
    nowMs = 17;
    game->tick();
    game->update();
    // The exact comparisons below need the same rounding from double to float as the game's own
    // step.
    const float dt = static_cast<float>(0.017);
    EXPECT_EQ(creature.age, dt);
    EXPECT_TRUE(currentStage->activated);
    EXPECT_EQ(currentStage->revealTime, dt) << "the step that arrives already counts its own time";

    creature = saved;
}
