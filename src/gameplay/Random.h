// Random draws for the creature's wandering and the game flow: one generator, seeded once from the clock.
#pragma once

// A float in [lo, hi), one of 10000 equal steps; the first draw of the process seeds the generator.
float randomBetween(float lo, float hi);
// A float in [centre - radius, centre + radius), drawn like randomBetween.
float randomAround(float centre, float radius);
// Seeds the generator now, so that no later draw reseeds it from the clock; lets tests replay a run.
void seedRandom(unsigned seed);
