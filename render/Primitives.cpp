#include "render/Primitives.h"

#include <cmath>
#include <vector>

#include "render/GL.h"

namespace {

// Scratch buffers of DrawTriangleArrays: three floats per vertex, grown to
// exactly the largest mesh drawn so far and never shrunk (process lifetime).
int triangleBufferCapacity = 0;
std::vector<float> triangleVertexBuffer;
std::vector<float> triangleNormalBuffer;

}  // namespace

void SetupGLMatrix(const NxVec3& position, const NxMat33& orientation) {
    float glmat[16];
    NxMat34(orientation, position).getColumnMajor44(glmat);
    glMultMatrixf(glmat);
}

void DrawLine(const NxVec3& p0, const NxVec3& p1, const NxVec3& color, float lineWidth) {
    glDisable(GL_LIGHTING);
    glLineWidth(lineWidth);
    glColor4f(color.x, color.y, color.z, 1.0f);
    const NxVec3 av3LineEndpoints[2] = {p0, p1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(NxVec3), &av3LineEndpoints[0].x);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
}

NxVec3 CirclePoint(const NxMat34& pose, float radiusX, float radiusY, float a) {
    return pose * NxVec3(radiusX * std::sin(a), radiusY * std::cos(a), 0.0f);
}

void DrawCircle(unsigned segments, const NxMat34& pose, const NxVec3& color, float radius, bool semicircle) {
    const float step = NxTwoPi / segments;
    const unsigned count = semicircle ? segments / 2 : segments;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned j = (i + 1 == segments) ? 0 : i + 1;
        DrawLine(CirclePoint(pose, radius, radius, i * step), CirclePoint(pose, radius, radius, j * step), color, 2.0f);
    }
}

void DrawWireOBB(const NxBox& obb, const NxVec3& color, float lineWidth) {
    NxVec3 pp[8];
    NxGetUtilLib()->NxComputeBoxPoints(obb, pp);
    const NxU32* edges = NxGetUtilLib()->NxGetBoxEdges();
    for (int e = 0; e < 12; ++e) DrawLine(pp[edges[2 * e]], pp[edges[2 * e + 1]], color, lineWidth);
}

void DrawTriangleArrays(int numTriangles, const NxU32* triangles, const NxVec3* points) {
    const int vertexCount = 3 * numTriangles;
    if (triangleBufferCapacity < vertexCount) {
        triangleBufferCapacity = vertexCount;
        triangleVertexBuffer.assign(3 * static_cast<size_t>(vertexCount), 0.0f);
        triangleNormalBuffer.assign(3 * static_cast<size_t>(vertexCount), 0.0f);
    }
    float* v = triangleVertexBuffer.data();
    float* n = triangleNormalBuffer.data();
    for (int t = 0; t < numTriangles; ++t) {
        const NxVec3& p0 = points[triangles[3 * t]];
        const NxVec3& p1 = points[triangles[3 * t + 1]];
        const NxVec3& p2 = points[triangles[3 * t + 2]];
        NxVec3 normal = (p1 - p0).cross(p2 - p0);
        normal.normalize();
        for (const NxVec3* p : {&p0, &p1, &p2}) {
            *v++ = p->x;
            *v++ = p->y;
            *v++ = p->z;
            *n++ = normal.x;
            *n++ = normal.y;
            *n++ = normal.z;
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, triangleVertexBuffer.data());
    glNormalPointer(GL_FLOAT, 0, triangleNormalBuffer.data());
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

int TriangleBufferCapacity() { return triangleBufferCapacity; }
