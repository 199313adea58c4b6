// Random draws and small geometry helpers shared by the creature, the stage, the camera and the game flow.
#include "gameplay/Helpers.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

bool randomSeedPending = true;

void seedIfPending()
{
    if (!randomSeedPending) return;
    randomSeedPending = false;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// The fraction of the range one draw covers: a residue modulo 10000 times a single-precision 0.0001.
double drawFraction()
{
    return (std::rand() % 10000) * static_cast<double>(0.0001f);
}

} // namespace

float randomBetween(float lo, float hi)
{
    seedIfPending();
    return static_cast<float>(lo + drawFraction() * (static_cast<double>(hi) - lo));
}

float randomAround(float centre, float radius)
{
    const float lower = centre - radius;
    seedIfPending();
    const double upper = static_cast<double>(centre) + radius;
    return static_cast<float>(lower + drawFraction() * (upper - lower));
}

void seedRandom(unsigned seed)
{
    randomSeedPending = false;
    std::srand(seed);
}

double distanceSquared(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

double degreesToRadians(float degrees)
{
    return degrees * 0.017453292519943295;
}

void normalize3(float& x, float& y, float& z)
{
    const double lengthSquared =
        static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z;
    // A waypoint drawn exactly on the creature would otherwise make its position NaN for good.
    if (lengthSquared == 0) return;
    const double inverse = 1 / std::sqrt(lengthSquared);
    x = static_cast<float>(x * inverse);
    y = static_cast<float>(y * inverse);
    z = static_cast<float>(z * inverse);
}

void scale3(float& x, float& y, float& z, float factor)
{
    x = factor * x;
    y = factor * y;
    z = factor * z;
}
