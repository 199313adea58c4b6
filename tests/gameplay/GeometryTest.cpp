// Tests of the geometry helpers: squared distances, angles, and in-place vectors.
#include "gameplay/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks the helpers on small inputs with known answers; normalize3 and scale3 change the
// variables passed to them, so the results are read back from those.
TEST(GeometryTest, DistancesAnglesAndVectors)
{
    EXPECT_EQ(distanceSquared(0, 0, 3, 4), 25);
    EXPECT_EQ(distanceSquared(3, 4, 0, 0), 25);
    EXPECT_DOUBLE_EQ(degreesToRadians(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(degreesToRadians(45), 0.7853981633974483);

    struct Case {
        float in[3];
        float out[3];
    };
    // {3, 4, 0} has length 5 and gives {0.6, 0.8, 0}; the zero vector has no direction and must
    // stay zero.
    for (const Case& c :
         {Case{{3, 4, 0}, {0.6f, 0.8f, 0}}, Case{{0, -2, 0}, {0, -1, 0}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        float x = c.in[0], y = c.in[1], z = c.in[2];
        normalize3(x, y, z);
        EXPECT_FLOAT_EQ(x, c.out[0]);
        EXPECT_FLOAT_EQ(y, c.out[1]);
        EXPECT_FLOAT_EQ(z, c.out[2]);
    }

    float x = 1.5f, y = -2, z = 4;
    scale3(x, y, z, -1);
    EXPECT_EQ(x, -1.5f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, -4.0f);
    scale3(x, y, z, 0);
    // Absolute values cannot cancel each other, so a zero sum means three zeros.
    EXPECT_EQ(std::abs(x) + std::abs(y) + std::abs(z), 0.0f);
}
