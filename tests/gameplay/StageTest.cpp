// Tests of a stage's arrival, reveal clock and completion.
#include "gameplay/Stage.h"

#include <gtest/gtest.h>

#include <cmath>

// Drives a stage without drawing it: checkArrival() sets activated when given a near enough
// position, update() then adds frame time to revealTime, and isComplete() answers from that clock.
TEST(StageTest, EachKindHidesItsSourceAtItsOwnPoint)
{
    struct Case {
        int kind;
        float x, y;
    };
    for (const Case& c : {Case{1, -14.35546875f, 63.57421875f}, Case{2, 5.37109375f, 54.98046875f},
                          Case{3, 12.3046875f, 21.58203125f}}) {
        const Stage stage(c.kind);
        EXPECT_EQ(stage.sourceX, c.x);
        EXPECT_EQ(stage.sourceY, c.y);
        EXPECT_EQ(stage.phase, 0);
        EXPECT_FALSE(stage.activated);
        EXPECT_EQ(stage.revealTime, 0);
    }
}

TEST(StageTest, ArrivalNeedsToBeStrictlyWithinFiveUnits)
{
    Stage stage(2);
    // Offsets 3 and 4 make a distance of exactly 5, which is not yet an arrival.
    stage.checkArrival(stage.sourceX + 3, stage.sourceY + 4);
    EXPECT_FALSE(stage.activated);
    stage.checkArrival(stage.sourceX, stage.sourceY - 4.99f);
    EXPECT_TRUE(stage.activated);
    stage.checkArrival(100, 100);
    EXPECT_TRUE(stage.activated) << "an activated stage stays activated";
}

TEST(StageTest, RevealClockRunsOnlyOnceActivatedAndCompletesAtOnePointFive)
{
    Stage stage(1);
    stage.update(0.1f);
    EXPECT_EQ(stage.revealTime, 0);
    EXPECT_FALSE(stage.isComplete());

    stage.activated = true;
    // Fourteen steps reach about 1.4. The limit itself is then set directly, as repeated float
    // sums need not land exactly on 1.5.
    for (int i = 0; i < 14; ++i)
        stage.update(0.1f);
    EXPECT_FALSE(stage.isComplete());
    stage.revealTime = 1.5f;
    EXPECT_TRUE(stage.isComplete());
    // Completion does not stop the clock.
    stage.update(0.12f);
    EXPECT_FLOAT_EQ(stage.revealTime, 1.62f);
}
