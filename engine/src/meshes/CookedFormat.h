// The engine's cooked mesh format. All values in native (little-endian)
// layout, dwords unless said otherwise:
//   tag, version, vertex count V, triangle count T, collision point count C,
//   header checksum
//   V points of three floats
//   T triangles of three 32-bit vertex indices
//   collision margin (float, m)
//   C collision points of three floats
//   payload checksum (of everything after the header checksum)
// Checksums are 32-bit FNV-1a over the bytes. They catch damage, not
// forgery: the reader trusts no count. It bounds the counts by the limits of
// the mesh kind, reads the arrays a block at a time (so memory follows what
// the stream really holds, not what the header claims) and refuses the mesh
// as soon as the stream reports a read past its end.
// Convex meshes carry their collision hull (the hull shrunk by the margin,
// computed once when cooking); triangle meshes have C = 0 and margin 0.
#pragma once

#include <vector>

#include "engine/NxFoundation.h"
#include "engine/NxStream.h"

// Four-character tags, first character in the lowest byte.
constexpr NxU32 MakeTag(char a, char b, char c, char d) {
    return NxU32(NxU8(a)) | NxU32(NxU8(b)) << 8 | NxU32(NxU8(c)) << 16 | NxU32(NxU8(d)) << 24;
}
constexpr NxU32 kConvexMeshTag = MakeTag('C', 'V', 'X', 'M');
constexpr NxU32 kTriangleMeshTag = MakeTag('T', 'R', 'I', 'M');
constexpr NxU32 kCookedFormatVersion = 1;

// The counts a reader accepts for one kind of mesh (inclusive).
struct CookedLimits {
    NxU32 minVertices, maxVertices;
    NxU32 minTriangles, maxTriangles;
    NxU32 minCollisionPoints, maxCollisionPoints;
};

// A mesh as stored.
struct CookedMesh {
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;  // 3 indices per triangle
    NxReal collisionMargin = 0;    // m, >= 0
    std::vector<NxVec3> collisionPoints;
    NxU32 triangleCount() const { return NxU32(triangles.size() / 3); }
};

void WriteCookedMesh(NxStream& stream, NxU32 tag, const CookedMesh& mesh);
// False, with `mesh` unspecified, unless the stream holds a mesh with this
// tag and version whose counts lie within `limits`, whose bytes are all there
// (no read failed), whose checksums match, whose numbers are finite (the
// margin not negative) and whose indices are in range. Reads the header first
// and the arrays only when it is sound.
bool ReadCookedMesh(const NxStream& stream, NxU32 tag, const CookedLimits& limits, CookedMesh& mesh);
