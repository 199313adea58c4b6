// Geometry on the playfield: squared distances, angles, and 3-vectors held as three floats.
#include "gameplay/Geometry.h"

#include <cmath>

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
