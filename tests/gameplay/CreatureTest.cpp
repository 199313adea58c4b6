// Tests of the creature's glow, waking, wandering and flight.
#include "gameplay/Creature.h"

#include "gameplay/Geometry.h"
#include "gameplay/Random.h"
#include "gameplay/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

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
    // Heading right along y = 37.5, the step is the unit direction (1, 0) disturbed by the jitter on each
    // axis, times speed and frame time. The same seed gives the same two disturbances.
    struct Case {
        float glow, dt;
    };
    for (const Case& c : {Case{0, 0.1f}, Case{1, 0.1f}, Case{1, 0.02f}}) {
        subject = Creature();
        subject.setGlow(c.glow);
        subject.setTarget(40, 37.5f);
        seedRandom(77);
        const float dx = randomAround(1, subject.jitter);
        const float dy = randomAround(0, subject.jitter);
        seedRandom(77);
        subject.update(c.dt);
        const float factor = c.dt * subject.speed;
        EXPECT_FLOAT_EQ(subject.x, factor * dx) << "glow " << c.glow << ", dt " << c.dt;
        EXPECT_FLOAT_EQ(subject.y, 37.5f + factor * dy) << "glow " << c.glow << ", dt " << c.dt;
    }
    const float x = subject.x, y = subject.y;
    subject.update(0);
    EXPECT_EQ(subject.x, x) << "a zero frame moves nothing";
    EXPECT_EQ(subject.y, y);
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

TEST_F(CreatureTest, TheWakeRampCountsFromTheWakePressNotFromBirth)
{
    for (int i = 0; i < 50; ++i)
        subject.update(0.1f);
    ASSERT_GT(subject.age, 4.9f);
    subject.awake = true;
    subject.update(0.1f);
    EXPECT_NEAR(subject.glow, 0.1f, 1e-6f) << "a creature that slept five seconds still wakes slowly";
    subject.update(0.1f);
    EXPECT_NEAR(subject.glow, 0.2f, 1e-6f);
}

TEST_F(CreatureTest, TheSameSeedReplaysAWholeFlight)
{
    // Every random choice of a flight comes from the game's one generator, so a seed replays it exactly
    // and another seed flies elsewhere.
    auto flyFrom = [](unsigned seed) {
        seedRandom(seed);
        Creature flyer;
        flyer.setTarget(30, 10);
        for (int i = 0; i < 300; ++i)
            flyer.update(0.05f);
        return std::pair{flyer.x, flyer.y};
    };
    const auto first = flyFrom(8);
    EXPECT_EQ(flyFrom(8), first);
    EXPECT_NE(flyFrom(9), first);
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
    // Far from the source, at its own target: it picks a wander point and drifts off toward it.
    subject.update(0.016f);
    ASSERT_GT(subject.waypointY, 0);
    for (int i = 0; i < 20; ++i)
        subject.update(0.016f);
    EXPECT_GT(distanceSquared(subject.x, subject.y, 0, 37.5f), 1.0) << "asleep, it still wanders";
    EXPECT_FALSE(currentStage->activated);

    // Drifting toward the source while asleep, it still tells the stage where it is.
    subject.x = currentStage->sourceX + 8;
    subject.y = currentStage->sourceY;
    subject.setTarget(currentStage->sourceX, currentStage->sourceY);
    for (int i = 0; i < 200 && !currentStage->activated; ++i)
        subject.update(0.016f);
    EXPECT_FALSE(subject.awake);
    EXPECT_TRUE(currentStage->activated);
}

TEST_F(CreatureTest, EachNextWaypointIsDrawnAroundTheTargetSoTheCreatureNeverDriftsAway)
{
    subject.x = subject.targetX = 20;
    subject.y = subject.targetY = 30;
    subject.update(0.004f);
    // Drawn around the creature instead, where it stands at the last waypoint, each pick could step up to
    // 10 units further from the target: a random walk away from where the player sent it.
    int picks = 0;
    for (int step = 0; step < 400000 && picks < 40; ++step) {
        const float lastX = subject.waypointX, lastY = subject.waypointY;
        subject.update(0.004f);
        if (subject.waypointX == lastX && subject.waypointY == lastY) continue;
        ++picks;
        EXPECT_LE(std::abs(subject.waypointX - 20), 10) << "pick " << picks;
        EXPECT_LE(std::abs(subject.waypointY - 30), 10) << "pick " << picks;
    }
    EXPECT_GE(picks, 40) << "the creature reached too few of its wander points to tell";
}
