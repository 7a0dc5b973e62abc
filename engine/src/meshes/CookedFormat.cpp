#include "meshes/CookedFormat.h"

#include <algorithm>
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

// Stores an array's bytes; an empty array stores nothing (no null buffer
// reaches the stream).
template <class T>
void StoreArray(NxStream& stream, const std::vector<T>& values) {
    if (!values.empty()) stream.storeBuffer(values.data(), ByteCount(values));
}

// Reads `count` elements into `values` at most kBlock at a time: a header
// that announces more than the stream holds costs one block beyond the
// stream's own bytes before the failed read stops it. False once a read fails.
template <class T>
bool ReadArray(const NxStream& stream, NxU32 count, std::vector<T>& values) {
    constexpr size_t kBlock = 1 << 14;  // elements: 192 KiB of points
    values.clear();
    while (values.size() < count) {
        const size_t done = values.size();
        const size_t n = std::min(kBlock, count - done);
        values.resize(done + n);
        stream.readBuffer(values.data() + done, NxU32(n * sizeof(T)));
        if (stream.readFailed()) return false;
    }
    return true;
}

}  // namespace

void WriteCookedMesh(NxStream& stream, NxU32 tag, const CookedMesh& mesh) {
    const NxU32 header[kHeaderWords] = {tag, kCookedFormatVersion, NxU32(mesh.vertices.size()), mesh.triangleCount(),
                                        NxU32(mesh.collisionPoints.size())};
    for (NxU32 word : header) stream.storeDword(word);
    stream.storeDword(Fnv1a(header, sizeof header));
    StoreArray(stream, mesh.vertices);
    StoreArray(stream, mesh.triangles);
    stream.storeFloat(mesh.collisionMargin);
    StoreArray(stream, mesh.collisionPoints);
    stream.storeDword(PayloadChecksum(mesh));
}

bool ReadCookedMesh(const NxStream& stream, NxU32 tag, const CookedLimits& limits, CookedMesh& mesh) {
    NxU32 header[kHeaderWords];
    for (NxU32& word : header) word = stream.readDword();
    if (stream.readDword() != Fnv1a(header, sizeof header) || stream.readFailed()) return false;
    if (header[0] != tag || header[1] != kCookedFormatVersion) return false;
    const NxU32 numVertices = header[2], numTriangles = header[3], numCollisionPoints = header[4];
    if (!Within(numVertices, limits.minVertices, limits.maxVertices) ||
        !Within(numTriangles, limits.minTriangles, limits.maxTriangles) ||
        !Within(numCollisionPoints, limits.minCollisionPoints, limits.maxCollisionPoints))
        return false;

    if (!ReadArray(stream, numVertices, mesh.vertices) || !ReadArray(stream, numTriangles * 3, mesh.triangles))
        return false;
    mesh.collisionMargin = stream.readFloat();
    if (!ReadArray(stream, numCollisionPoints, mesh.collisionPoints)) return false;
    if (stream.readDword() != PayloadChecksum(mesh) || stream.readFailed()) return false;

    if (!AllFinite(mesh.vertices) || !AllFinite(mesh.collisionPoints)) return false;
    if (!NxIsFinite(mesh.collisionMargin) || mesh.collisionMargin < 0) return false;
    for (NxU32 index : mesh.triangles)
        if (index >= numVertices) return false;
    return true;
}
