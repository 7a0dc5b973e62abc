/*
 * Turns a vector about the x, y or z axis by an angle given in degrees; Angle computes the cosine
 * and sine once for each call.
 */
#include "model/Rotations.h"

#include <cmath>

namespace {
struct CosSin {
    float c, s;
};
CosSin Angle(float degrees) {
    // Converts degrees to radians; 90 degrees gives about 1.5708.
    const double radians = degrees * 3.1415926 / 180.0;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}
}  // namespace

VERT* RotateAboutZ(const VERT* source, VERT* destination, float degrees) {
    const auto [c, s] = Angle(degrees);
    // Example: 90 degrees turns (1, 0, 0) into about (0, -1, 0).
    destination->x = c * source->x + s * source->y;
    destination->y = -s * source->x + c * source->y;
    destination->z = source->z;
    return destination;
}

void RotateAboutY(const VERT* source, VERT* destination, float degrees) {
    const auto [c, s] = Angle(degrees);
    destination->x = c * source->x - s * source->z;
    destination->z = s * source->x + c * source->z;
    destination->y = source->y;
}

void RotateAboutX(const VERT* source, VERT* destination, float degrees) {
    const auto [c, s] = Angle(degrees);
    destination->y = c * source->y + s * source->z;
    destination->z = -s * source->y + c * source->z;
    destination->x = source->x;
}
