#include "cooking/CookedFormat.h"

#include <cstddef>

static_assert(sizeof(NxVec3) == 3 * sizeof(NxF32), "points are stored as three packed floats");

namespace {

constexpr NxU32 kFnvOffset = 2166136261u;
constexpr NxU32 kFnvPrime = 16777619u;

NxU32 Fnv1a(const void* bytes, size_t size, NxU32 hash = kFnvOffset) {
    const NxU8* p = static_cast<const NxU8*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnvPrime;
    return hash;
}

NxU32 PayloadChecksum(const CookedMesh& mesh) {
    NxU32 hash = Fnv1a(mesh.vertices.data(), mesh.vertices.size() * sizeof(NxVec3));
    return Fnv1a(mesh.triangles.data(), mesh.triangles.size() * sizeof(NxU32), hash);
}

}  // namespace

void WriteCookedMesh(NxStream& stream, NxU32 tag, const CookedMesh& mesh) {
    const NxU32 header[4] = {tag, kCookedFormatVersion, NxU32(mesh.vertices.size()), mesh.triangleCount()};
    for (NxU32 word : header) stream.storeDword(word);
    stream.storeDword(Fnv1a(header, sizeof header));
    stream.storeBuffer(mesh.vertices.data(), NxU32(mesh.vertices.size() * sizeof(NxVec3)));
    stream.storeBuffer(mesh.triangles.data(), NxU32(mesh.triangles.size() * sizeof(NxU32)));
    stream.storeDword(PayloadChecksum(mesh));
}

bool ReadCookedMesh(const NxStream& stream, NxU32 tag, const CookedLimits& limits, CookedMesh& mesh) {
    NxU32 header[4];
    for (NxU32& word : header) word = stream.readDword();
    if (stream.readDword() != Fnv1a(header, sizeof header)) return false;
    const NxU32 numVertices = header[2], numTriangles = header[3];
    if (header[0] != tag || header[1] != kCookedFormatVersion) return false;
    if (numVertices < limits.minVertices || numVertices > limits.maxVertices) return false;
    if (numTriangles < limits.minTriangles || numTriangles > limits.maxTriangles) return false;

    mesh.vertices.resize(numVertices);
    mesh.triangles.resize(size_t(numTriangles) * 3);
    stream.readBuffer(mesh.vertices.data(), NxU32(mesh.vertices.size() * sizeof(NxVec3)));
    stream.readBuffer(mesh.triangles.data(), NxU32(mesh.triangles.size() * sizeof(NxU32)));
    if (stream.readDword() != PayloadChecksum(mesh)) return false;

    for (const NxVec3& v : mesh.vertices)
        if (!v.isFinite()) return false;
    for (NxU32 index : mesh.triangles)
        if (index >= numVertices) return false;
    return true;
}
