#include "meshes/CookedFormat.h"

#include <cstddef>

static_assert(sizeof(NxVec3) == 3 * sizeof(NxF32), "points are stored as three packed floats");

namespace {

constexpr NxU32 kFnvOffset = 2166136261u;
constexpr NxU32 kFnvPrime = 16777619u;
constexpr int kHeaderWords = 5;

NxU32 Fnv1a(const void* bytes, size_t size, NxU32 hash = kFnvOffset) {
    const NxU8* p = static_cast<const NxU8*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnvPrime;
    return hash;
}

template <class T>
NxU32 ByteCount(const std::vector<T>& v) {
    return NxU32(v.size() * sizeof(T));
}

NxU32 PayloadChecksum(const CookedMesh& mesh) {
    NxU32 hash = Fnv1a(mesh.vertices.data(), ByteCount(mesh.vertices));
    hash = Fnv1a(mesh.triangles.data(), ByteCount(mesh.triangles), hash);
    hash = Fnv1a(&mesh.collisionMargin, sizeof mesh.collisionMargin, hash);
    return Fnv1a(mesh.collisionPoints.data(), ByteCount(mesh.collisionPoints), hash);
}

bool AllFinite(const std::vector<NxVec3>& points) {
    for (const NxVec3& v : points)
        if (!v.isFinite()) return false;
    return true;
}

bool Within(NxU32 count, NxU32 lo, NxU32 hi) { return count >= lo && count <= hi; }

}  // namespace

void WriteCookedMesh(NxStream& stream, NxU32 tag, const CookedMesh& mesh) {
    const NxU32 header[kHeaderWords] = {tag, kCookedFormatVersion, NxU32(mesh.vertices.size()), mesh.triangleCount(),
                                        NxU32(mesh.collisionPoints.size())};
    for (NxU32 word : header) stream.storeDword(word);
    stream.storeDword(Fnv1a(header, sizeof header));
    stream.storeBuffer(mesh.vertices.data(), ByteCount(mesh.vertices));
    stream.storeBuffer(mesh.triangles.data(), ByteCount(mesh.triangles));
    stream.storeFloat(mesh.collisionMargin);
    stream.storeBuffer(mesh.collisionPoints.data(), ByteCount(mesh.collisionPoints));
    stream.storeDword(PayloadChecksum(mesh));
}

bool ReadCookedMesh(const NxStream& stream, NxU32 tag, const CookedLimits& limits, CookedMesh& mesh) {
    NxU32 header[kHeaderWords];
    for (NxU32& word : header) word = stream.readDword();
    if (stream.readDword() != Fnv1a(header, sizeof header)) return false;
    if (header[0] != tag || header[1] != kCookedFormatVersion) return false;
    const NxU32 numVertices = header[2], numTriangles = header[3], numCollisionPoints = header[4];
    if (!Within(numVertices, limits.minVertices, limits.maxVertices) ||
        !Within(numTriangles, limits.minTriangles, limits.maxTriangles) ||
        !Within(numCollisionPoints, limits.minCollisionPoints, limits.maxCollisionPoints))
        return false;

    mesh.vertices.resize(numVertices);
    mesh.triangles.resize(size_t(numTriangles) * 3);
    mesh.collisionPoints.resize(numCollisionPoints);
    stream.readBuffer(mesh.vertices.data(), ByteCount(mesh.vertices));
    stream.readBuffer(mesh.triangles.data(), ByteCount(mesh.triangles));
    mesh.collisionMargin = stream.readFloat();
    stream.readBuffer(mesh.collisionPoints.data(), ByteCount(mesh.collisionPoints));
    if (stream.readDword() != PayloadChecksum(mesh)) return false;

    if (!AllFinite(mesh.vertices) || !AllFinite(mesh.collisionPoints)) return false;
    if (!NxIsFinite(mesh.collisionMargin) || mesh.collisionMargin < 0) return false;
    for (NxU32 index : mesh.triangles)
        if (index >= numVertices) return false;
    return true;
}
