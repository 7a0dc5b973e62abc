#include "physics/StateHash.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

void Mix(std::uint64_t& hash, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= kFnvPrime;
    }
}

void Mix(std::uint64_t& hash, const NxVec3& v) {
    Mix(hash, v.x);
    Mix(hash, v.y);
    Mix(hash, v.z);
}

}  // namespace

std::uint64_t SceneStateHash(NxScene& scene) {
    std::uint64_t hash = kFnvOffset;
    const NxU32 n = scene.getNbActors();
    NxActor** actors = scene.getActors();
    for (NxU32 i = 0; i < n; ++i) {
        const NxMat34 pose = actors[i]->getGlobalPose();
        for (int r = 0; r < 3; ++r) Mix(hash, pose.M.getRow(r));
        Mix(hash, pose.t);
        if (!actors[i]->isDynamic()) continue;
        Mix(hash, actors[i]->getLinearVelocity());
        Mix(hash, actors[i]->getAngularVelocity());
    }
    return hash;
}

void FormatStateHash(std::uint64_t hash, char (&text)[17]) {
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
}
