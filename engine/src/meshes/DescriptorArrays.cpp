#include "meshes/DescriptorArrays.h"

#include <cstring>
#include <utility>

bool GatherPoints(const NxSimpleTriangleMesh& desc, std::vector<NxVec3>& points) {
    points.resize(desc.numVertices);
    const NxU8* source = static_cast<const NxU8*>(desc.points);
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        std::memcpy(&points[i], source + size_t(i) * desc.pointStrideBytes, sizeof(NxVec3));
        if (!points[i].isFinite()) return false;
    }
    return true;
}

bool GatherTriangles(const NxSimpleTriangleMesh& desc, bool sixteenBit, bool flip, std::vector<NxU32>& triangles) {
    triangles.resize(size_t(desc.numTriangles) * 3);
    const NxU8* source = static_cast<const NxU8*>(desc.triangles);
    for (NxU32 t = 0; t < desc.numTriangles; ++t) {
        const NxU8* triangle = source + size_t(t) * desc.triangleStrideBytes;
        NxU32* out = &triangles[size_t(t) * 3];
        for (int k = 0; k < 3; ++k) {
            if (sixteenBit) {
                NxU16 index;
                std::memcpy(&index, triangle + k * sizeof(NxU16), sizeof index);
                out[k] = index;
            } else {
                std::memcpy(&out[k], triangle + k * sizeof(NxU32), sizeof(NxU32));
            }
            if (out[k] >= desc.numVertices) return false;
        }
        if (flip) std::swap(out[1], out[2]);
    }
    return true;
}

void DescribeCookedMesh(const CookedMesh& mesh, NxSimpleTriangleMesh& desc) {
    desc.numVertices = NxU32(mesh.vertices.size());
    desc.numTriangles = mesh.triangleCount();
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.points = mesh.vertices.data();
    desc.triangles = mesh.triangles.data();
    desc.flags = 0;
}
