// Tests of the creature's glow, waking, wandering and flight.
#include "gameplay/Creature.h"

#include "gameplay/Helpers.h"
#include "gameplay/Stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CreatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedRandom(1234);
        currentStage = new Stage(1);
    }
    void TearDown() override
    {
        delete currentStage;
        currentStage = nullptr;
    }
    Creature subject;
};

} // namespace

TEST_F(CreatureTest, GlowIsClampedAndSetsSpeedAndJitter)
{
    struct Case {
        float level, glow, speed, jitter;
    };
    for (const Case& c : {Case{-0.3f, 0, 15, 1}, Case{0.5f, 0.5f, 18.75f, 1.5f}, Case{2, 1, 22.5f, 2}}) {
        subject.setGlow(c.level);
        EXPECT_EQ(subject.glow, c.glow);
        EXPECT_EQ(subject.speed, c.speed);
        EXPECT_EQ(subject.jitter, c.jitter);
    }
}

TEST_F(CreatureTest, FirstUpdateDrawsAWaypointWithoutMovingThenHeadsForIt)
{
    subject.update(0.05f);
    EXPECT_EQ(subject.x, 0);
    EXPECT_EQ(subject.y, 37.5f);
    EXPECT_GE(subject.waypointX, -15.0f);
    EXPECT_LT(subject.waypointX, 15.0f);
    EXPECT_GE(subject.waypointY, 22.5f);
    EXPECT_LT(subject.waypointY, 52.5f);

    const double before = distanceSquared(subject.x, subject.y, subject.waypointX, subject.waypointY);
    subject.update(0.05f);
    EXPECT_NE(subject.x, 0);
    // Each step is jittered but still leans toward the goal over a few steps.
    for (int i = 0; i < 5; ++i)
        subject.update(0.01f);
    EXPECT_LT(distanceSquared(subject.x, subject.y, subject.waypointX, subject.waypointY), before);
}

TEST_F(CreatureTest, StepLengthFollowsSpeedAndFrameTime)
{
    subject.setTarget(40, 37.5f);
    subject.update(0.1f);
    const float step = std::hypot(subject.x, subject.y - 37.5f);
    // A unit direction disturbed by up to the jitter (1) on each axis, times 15 units/s for 0.1 s.
    EXPECT_LE(step, 1.5f * (1 + std::sqrt(2.0f)) + 1e-4f);
    EXPECT_GT(subject.x, -1.5f);
    subject.update(0);
    EXPECT_FLOAT_EQ(std::hypot(subject.x, subject.y - 37.5f), step) << "a zero frame moves nothing";
}

TEST_F(CreatureTest, WakeRampRaisesGlowForAboutOneSecondThenStops)
{
    subject.awake = true;
    for (int i = 1; i <= 10; ++i) {
        subject.update(0.1f);
        EXPECT_NEAR(subject.glow, 0.1f * i, 1e-5f);
    }
    subject.update(0.1f);
    EXPECT_EQ(subject.glow, 1.0f) << "the last ramp step overshoots and is clamped";
    subject.setGlow(0.3f);
    subject.update(0.1f);
    EXPECT_EQ(subject.glow, 0.3f) << "after the ramp only the keys change the glow";
}

TEST_F(CreatureTest, SetTargetClearsTheWaypointAndResetTimersKeepsTheRest)
{
    subject.update(0.05f);
    subject.update(0.05f);
    ASSERT_GT(subject.waypointY, 0);
    subject.setTarget(45, subject.y);
    EXPECT_EQ(subject.waypointX, -1);
    EXPECT_EQ(subject.waypointY, -1);
    for (int i = 0; i < 10; ++i) {
        const float x = subject.x;
        subject.update(0.05f);
        EXPECT_GE(subject.x, x) << "heads right for the new target, not back to a waypoint";
    }
    EXPECT_EQ(subject.waypointY, -1);

    subject.awake = true;
    subject.update(0.3f);
    subject.resetTimers();
    EXPECT_EQ(subject.age, 0);
    EXPECT_EQ(subject.wakeTime, 0);
    EXPECT_TRUE(subject.awake);
}

TEST_F(CreatureTest, AWaypointAtOrBelowGroundIsIgnored)
{
    subject.x = 20;
    for (int i = 0; i < 20; ++i) {
        subject.waypointX = 5;
        subject.waypointY = 0;
        subject.update(0.01f);
    }
    EXPECT_LT(subject.x, 20.0f);
    EXPECT_GT(subject.y, 36.5f) << "heads back along y = 37.5 to the target, not down to the waypoint";
}

TEST_F(CreatureTest, AsleepItStillWandersAndReportsToTheStage)
{
    subject.x = currentStage->sourceX;
    subject.y = currentStage->sourceY;
    subject.setTarget(subject.x, subject.y);
    subject.update(0.016f);
    EXPECT_FALSE(subject.awake);
    EXPECT_TRUE(currentStage->activated);
}
