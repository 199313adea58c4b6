// Tests of the random draws: their ranges, their steps, and one generator value per draw.
#include "gameplay/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Seeds the generator, then checks what the draws make of its values: long runs for range and
// step, single draws against std::rand, and ranges of no width. The generator is shared state, so
// a test that depends on its sequence seeds it first.
std::vector<float> drawBetween(unsigned seed, float lo, float hi, int count)
{
    seedRandom(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(randomBetween(lo, hi));
    return values;
}

} // namespace

TEST(RandomTest, DrawsFallInTheirRangeInStepsOfOneTenThousandth)
{
    for (float value : drawBetween(7, 5, 70, 20000)) {
        EXPECT_GE(value, 5.0f);
        // The range is 65 wide, so a step is 0.0065 and the highest draw is 5 + 9999 * 0.0065 =
        // 69.9935.
        EXPECT_LE(value, 69.9935f + 1e-4f);
        const double step = (value - 5.0) / 0.0065;
        EXPECT_NEAR(step, std::round(step), 1e-2) << value;
    }
    seedRandom(7);
    for (int i = 0; i < 20000; ++i) {
        const float value = randomAround(0, 10);
        EXPECT_GE(value, -10.0f);
        EXPECT_LT(value, 10.0f);
    }
}

TEST(RandomTest, EachDrawUsesOneValueOfTheGenerator)
{
    seedRandom(11);
    const int first = std::rand() % 10000;
    const int second = std::rand() % 10000;
    // Seeding again rewinds the sequence; a draw that took two values would put the second
    // comparison out of step.
    seedRandom(11);
    EXPECT_FLOAT_EQ(randomBetween(0, 10000),
                    static_cast<float>(first * static_cast<double>(0.0001f) * 10000));
    EXPECT_FLOAT_EQ(randomAround(5000, 5000),
                    static_cast<float>(second * static_cast<double>(0.0001f) * 10000));
}

TEST(RandomTest, EmptyRangesGiveTheirOnlyValue)
{
    EXPECT_EQ(randomBetween(3.5f, 3.5f), 3.5f);
    EXPECT_EQ(randomAround(-2.25f, 0), -2.25f);
}
