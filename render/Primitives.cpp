#include "render/Primitives.h"

#include <array>
#include <cmath>
#include <vector>

#include "render/GL.h"

namespace {

// Interleaved vertex: position then normal, 24 bytes, as the array
// pointers below expect.
struct PosNormal {
    float p[3];
    float n[3];
};
constexpr GLsizei kPosNormalStride = sizeof(PosNormal);

// The ground square: two triangles, normal +Y.
const PosNormal kGroundQuad[6] = {
    {{-1, 0, -1}, {0, 1, 0}}, {{-1, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}},
    {{-1, 0, -1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}},  {{1, 0, -1}, {0, 1, 0}},
};

// The unit cylinder's tables: radius 1 around +Z, z in [0, 1], 12 sectors of 30 degrees.
struct CylinderTables {
    std::array<PosNormal, 26> side;     // triangle strip, top and bottom rings alternating
    std::array<PosNormal, 36> topCap;   // z = 1, 12 triangles
    std::array<PosNormal, 36> baseCap;  // z = 0, 12 triangles
};

PosNormal Vertex(float x, float y, float z, float nx, float ny, float nz) { return {{x, y, z}, {nx, ny, nz}}; }

CylinderTables BuildCylinderTables() {
    const float sector = NxPi / 6.0f;  // 30 degrees
    CylinderTables t;
    for (int k = 0; k <= 12; ++k) {
        const float c = std::cos(sector * k), s = std::sin(sector * k);
        // The normal of each side vertex is its position: (c, s, 1) on the top ring.
        t.side[2 * k] = Vertex(c, s, 1, c, s, 1);
        t.side[2 * k + 1] = Vertex(c, s, 0, c, s, 0);
    }
    for (int j = 0; j < 12; ++j) {
        const float a0 = -sector * (j + 1), a1 = -sector * (j + 2);
        t.topCap[3 * j] = Vertex(std::cos(a0), std::sin(a0), 1, 0, 1, 1);
        t.topCap[3 * j + 1] = Vertex(0, 1, 1, 0, 1, 1);
        t.topCap[3 * j + 2] = Vertex(std::cos(a1), std::sin(a1), 1, 0, 1, 1);
        const float b0 = sector * j, b1 = sector * (j + 1);
        t.baseCap[3 * j] = Vertex(std::cos(b0), std::sin(b0), 0, 0, -1, 0);
        t.baseCap[3 * j + 1] = Vertex(0, 0, 0, 0, -1, 0);
        t.baseCap[3 * j + 2] = Vertex(std::cos(b1), std::sin(b1), 0, 0, -1, 0);
    }
    return t;
}

const CylinderTables& Cylinder() {
    static const CylinderTables tables = BuildCylinderTables();
    return tables;
}

// Draws `count` interleaved vertices as `mode` with vertex and normal arrays.
void DrawPosNormalArray(GLenum mode, const PosNormal* vertices, GLsizei count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, kPosNormalStride, vertices->p);
    glNormalPointer(GL_FLOAT, kPosNormalStride, vertices->n);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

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

void DrawCube(float size) {
    const float h = size * 0.5f;
    const float corners[8][3] = {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},
                                 {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h}};
    static const int faces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};
    static const float normals[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 5; f >= 0; --f) {
        glBegin(GL_QUADS);
        glNormal3fv(normals[f]);
        for (int c : faces[f]) glVertex3fv(corners[c]);
        glEnd();
    }
}

void DrawUnitCylinder() {
    const CylinderTables& t = Cylinder();
    DrawPosNormalArray(GL_TRIANGLE_STRIP, t.side.data(), 26);
    DrawPosNormalArray(GL_TRIANGLES, t.topCap.data(), 36);
    DrawPosNormalArray(GL_TRIANGLES, t.baseCap.data(), 36);
}

void DrawGroundQuad() { DrawPosNormalArray(GL_TRIANGLES, kGroundQuad, 6); }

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
