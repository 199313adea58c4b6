// Random draws and small geometry helpers shared by the creature, the stage, the camera and the game flow.
#pragma once

// A float in [lo, hi), one of 10000 equal steps; the first draw of the process seeds the generator.
float randomBetween(float lo, float hi);
// A float in [centre - radius, centre + radius), drawn like randomBetween.
float randomAround(float centre, float radius);
// Seeds the generator now, so that no later draw reseeds it from the clock; lets tests replay a run.
void seedRandom(unsigned seed);

double distanceSquared(double ax, double ay, double bx, double by);
double degreesToRadians(float degrees);
// Makes (x, y, z) unit length in place; the zero vector, which has no direction, is left as it is.
void normalize3(float& x, float& y, float& z);
void scale3(float& x, float& y, float& z, float factor);
