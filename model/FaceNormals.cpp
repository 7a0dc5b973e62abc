#include "model/FaceNormals.h"

#include <cmath>

#include "model/MeshIndices.h"

void ComputeFaceNormals(MESH* mesh) {
    mesh->normals.assign(mesh->faces.size(), VERT());
    const std::size_t vertexCount = mesh->vertices.size();
    for (std::size_t i = 0; i < mesh->faces.size(); ++i) {
        const FACE& face = mesh->faces[i];
        if (face.count < 3) continue;
        const int ia = CornerIndex(face.vertIndices, 0, vertexCount);
        const int ib = CornerIndex(face.vertIndices, 1, vertexCount);
        const int ic = CornerIndex(face.vertIndices, 2, vertexCount);
        if (ia < 0 || ib < 0 || ic < 0) continue;
        const VERT& a = mesh->vertices[ia];
        const VERT& b = mesh->vertices[ib];
        const VERT& c = mesh->vertices[ic];
        const VERT p{c.x - b.x, c.y - b.y, c.z - b.z};
        const VERT q{a.x - b.x, a.y - b.y, a.z - b.z};
        VERT n{p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length != 0.0f) {
            n.x /= length;
            n.y /= length;
            n.z /= length;
        }
        mesh->normals[i] = n;
    }
}

void ComputeObjectFaceNormals(OBJ* object) {
    for (MESH* mesh : object->meshes) {
        if (mesh != nullptr) ComputeFaceNormals(mesh);
    }
}
