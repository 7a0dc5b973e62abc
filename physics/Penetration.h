// How deep two collision shapes overlap, from their world poses and sizes
// alone: the least distance one of them would have to move to part them.
// Independent of the engine's own contact data, so that it can judge it.
#pragma once

#include <optional>

#include "engine/NxPhysics.h"

// Depth (m) of the overlap of two shapes: > 0 when they interpenetrate,
// <= 0 when they are apart (then a lower bound of minus their distance, not
// the distance itself). Knows planes, spheres and boxes; nullopt for any
// other kind and for two planes.
std::optional<float> PenetrationDepth(NxShape& a, NxShape& b);

// Radius (m) of a sphere about the shape's centre that holds the whole
// shape; infinite for a plane, nullopt for the kinds PenetrationDepth does
// not know.
std::optional<float> BoundingRadius(NxShape& shape);
