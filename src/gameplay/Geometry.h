// Geometry on the playfield: squared distances, angles, and 3-vectors held as three floats.
#pragma once

double distanceSquared(double ax, double ay, double bx, double by);
double degreesToRadians(float degrees);
// Makes (x, y, z) unit length in place; the zero vector, which has no direction, is left as it is.
void normalize3(float& x, float& y, float& z);
void scale3(float& x, float& y, float& z, float factor);
