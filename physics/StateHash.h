// A fingerprint of a scene's state, to tell at a glance whether two runs
// went the same way: equal hashes mean bit-identical states (up to the
// odds of a 64-bit collision).
#pragma once

#include <cstdint>

#include "engine/NxPhysics.h"

// FNV-1a (64 bits) over every actor of the scene in scene order: the bit
// patterns of its global pose (the rotation matrix row by row, then the
// position) and, for dynamic actors, of its linear and angular velocity, as
// the engine reports them. Static actors contribute their pose alone.
// Signed zeros and NaN payloads count as they are.
std::uint64_t SceneStateHash(NxScene& scene);

// The hash as 16 lower-case hexadecimal digits.
void FormatStateHash(std::uint64_t hash, char (&text)[17]);
