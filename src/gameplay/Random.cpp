// Random draws for the creature's wandering and the game flow: one generator, seeded once from the clock.
#include "gameplay/Random.h"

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
