#include "render/UnitSolids.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/NxPhysics.h"  // NxPi
#include "render/GL.h"

namespace {

// Interleaved vertex: position then normal, 24 bytes, as the array
// pointers below expect.
struct PosNormal {
    float p[3];
    float n[3];
};
constexpr GLsizei kPosNormalStride = sizeof(PosNormal);

PosNormal Vertex(float x, float y, float z, float nx, float ny, float nz) { return {{x, y, z}, {nx, ny, nz}}; }

// Points the vertex and normal arrays at `vertices`, runs `draw`, and
// disables both arrays again.
template <class DrawFn>
void WithPosNormalArrays(const PosNormal* vertices, DrawFn draw) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, kPosNormalStride, vertices->p);
    glNormalPointer(GL_FLOAT, kPosNormalStride, vertices->n);
    draw();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// ---- sphere ----------------------------------------------------------------

// The toolkit's sphere of 12 slices and 12 stacks: a pole on +Z, 11 rings of
// 12 vertices, a pole on -Z. The sines and cosines are computed as the
// toolkit computes them (float angles, double-precision sin and cos rounded
// to float), so every vertex is bit for bit the toolkit's. The toolkit draws
// each stack as one triangle strip of 26 indices; here the strips' triangles
// are listed one by one, in the order and with the vertex order the strips
// give them, leaving out the degenerate ones of the two pole strips (two
// equal corners: they cover no pixel). One draw then gives the toolkit's
// pixels.
constexpr int kSlices = 12;
constexpr int kStacks = 12;
constexpr int kSphereVertices = kSlices * (kStacks - 1) + 2;
constexpr int kStripLength = 2 * (kSlices + 1);

struct SphereTables {
    // Radius 1: each vertex is its own unit normal, so one table serves as both.
    std::array<float, 3 * kSphereVertices> points;
    std::vector<GLushort> triangles;  // 264 triangles: 12 strips of 24, less 12 at each pole
};

// Sine and cosine of the 13 angles 0, `angle`, 2 `angle`, ... 12 `angle`
// (radians, float), the last one set exactly: (0, 1) when the 12 steps make
// a full turn, (0, -1) when they make half a turn.
struct CircleTable {
    std::array<float, kSlices + 1> sin, cos;
};
CircleTable MakeCircleTable(float angle, bool halfTurn) {
    CircleTable t;
    t.sin[0] = 0.0f;
    t.cos[0] = 1.0f;
    for (int i = 1; i < kSlices; ++i) {
        const float a = angle * static_cast<float>(i);
        t.sin[i] = static_cast<float>(std::sin(static_cast<double>(a)));
        t.cos[i] = static_cast<float>(std::cos(static_cast<double>(a)));
    }
    t.sin[kSlices] = halfTurn ? 0.0f : t.sin[0];
    t.cos[kSlices] = halfTurn ? -1.0f : t.cos[0];
    return t;
}

SphereTables BuildSphereTables() {
    static_assert(kSlices == kStacks, "one circle-table size serves both");
    const float pi = static_cast<float>(M_PI);
    // Slices run clockwise seen from +Z (negative angles); stacks from +Z to -Z.
    const CircleTable slice = MakeCircleTable(2.0f * pi / static_cast<float>(-kSlices), false);
    const CircleTable stack = MakeCircleTable(pi / static_cast<float>(kStacks), true);

    SphereTables t{};
    float* p = t.points.data();
    auto put = [&p](float x, float y, float z) { *p++ = x, *p++ = y, *p++ = z; };
    put(0.0f, 0.0f, 1.0f);
    for (int i = 1; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) put(slice.cos[j] * stack.sin[i], slice.sin[j] * stack.sin[i], stack.cos[i]);
    put(0.0f, 0.0f, -1.0f);

    // The strips in the toolkit's order, each as pairs of indices.
    std::array<GLushort, kStacks * kStripLength> strips;
    GLushort* s = strips.data();
    auto pair = [&s](int a, int b) { *s++ = static_cast<GLushort>(a), *s++ = static_cast<GLushort>(b); };
    // Top stack: around the +Z pole (vertex 0).
    for (int j = 0; j < kSlices; ++j) pair(j + 1, 0);
    pair(1, 0);
    // Middle stacks: ring i + 1 below ring i.
    for (int i = 0; i < kStacks - 2; ++i) {
        const int ring = 1 + i * kSlices;
        for (int j = 0; j < kSlices; ++j) pair(ring + j + kSlices, ring + j);
        pair(ring + kSlices, ring);
    }
    // Bottom stack: around the -Z pole (the last vertex).
    const int lastRing = 1 + (kStacks - 2) * kSlices;
    for (int j = 0; j < kSlices; ++j) pair(kSphereVertices - 1, lastRing + j);
    pair(kSphereVertices - 1, lastRing);

    // Triangle k of a strip is (k, k + 1, k + 2), with the first two swapped
    // for odd k so that all keep the strip's winding.
    for (int strip = 0; strip < kStacks; ++strip) {
        const GLushort* v = strips.data() + strip * kStripLength;
        for (int k = 0; k + 2 < kStripLength; ++k) {
            const GLushort a = v[k % 2 ? k + 1 : k], b = v[k % 2 ? k : k + 1], c = v[k + 2];
            if (a == b || b == c || a == c) continue;
            t.triangles.insert(t.triangles.end(), {a, b, c});
        }
    }
    return t;
}

const SphereTables& Sphere() {
    static const SphereTables tables = BuildSphereTables();
    return tables;
}

// ---- cube ------------------------------------------------------------------

// Corners of the cube of half-edge 1 and its faces (four corners each,
// counter-clockwise seen from outside) with their normals, drawn last face first.
constexpr float kCubeCorners[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                                      {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {1, 1, -1}};
constexpr int kCubeFaces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};
constexpr float kCubeNormals[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// ---- cylinder --------------------------------------------------------------

// The unit cylinder's table: radius 1 around +Z, z in [0, 1], 12 sectors of
// 30 degrees. The side is a strip, the caps are triangles.
constexpr int kCylinderSide = 26;  // strip, top and bottom rings alternating
constexpr int kCylinderCaps = 72;  // 12 triangles at z = 1, then 12 at z = 0
using CylinderTable = std::array<PosNormal, kCylinderSide + kCylinderCaps>;

CylinderTable BuildCylinderTable() {
    const float sector = NxPi / 6.0f;  // 30 degrees
    CylinderTable t;
    PosNormal* side = t.data();
    PosNormal* top = side + kCylinderSide;
    PosNormal* base = top + kCylinderCaps / 2;
    for (int k = 0; k <= 12; ++k) {
        const float c = std::cos(sector * k), s = std::sin(sector * k);
        // The normal of each side vertex is its position: (c, s, 1) on the top ring.
        side[2 * k] = Vertex(c, s, 1, c, s, 1);
        side[2 * k + 1] = Vertex(c, s, 0, c, s, 0);
    }
    for (int j = 0; j < 12; ++j) {
        const float a0 = -sector * (j + 1), a1 = -sector * (j + 2);
        top[3 * j] = Vertex(std::cos(a0), std::sin(a0), 1, 0, 1, 1);
        top[3 * j + 1] = Vertex(0, 1, 1, 0, 1, 1);
        top[3 * j + 2] = Vertex(std::cos(a1), std::sin(a1), 1, 0, 1, 1);
        const float b0 = sector * j, b1 = sector * (j + 1);
        base[3 * j] = Vertex(std::cos(b0), std::sin(b0), 0, 0, -1, 0);
        base[3 * j + 1] = Vertex(0, 0, 0, 0, -1, 0);
        base[3 * j + 2] = Vertex(std::cos(b1), std::sin(b1), 0, 0, -1, 0);
    }
    return t;
}

const CylinderTable& Cylinder() {
    static const CylinderTable table = BuildCylinderTable();
    return table;
}

// ---- ground ----------------------------------------------------------------

// The ground square: two triangles, normal +Y.
const PosNormal kGroundQuad[6] = {
    {{-1, 0, -1}, {0, 1, 0}}, {{-1, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}},
    {{-1, 0, -1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}},  {{1, 0, -1}, {0, 1, 0}},
};

}  // namespace

void DrawUnitSphere() {
    const SphereTables& t = Sphere();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, t.points.data());
    glNormalPointer(GL_FLOAT, 0, t.points.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(t.triangles.size()), GL_UNSIGNED_SHORT, t.triangles.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void DrawCube(float size) {
    // Scaled copies of the half-edge-1 table: the corners are exactly what
    // +-size/2 gives, for any size.
    const float h = size * 0.5f;
    std::array<PosNormal, 24> quads;
    PosNormal* v = quads.data();
    for (int f = 5; f >= 0; --f)
        for (int c : kCubeFaces[f]) {
            const float* corner = kCubeCorners[c];
            *v++ = Vertex(corner[0] * h, corner[1] * h, corner[2] * h, kCubeNormals[f][0], kCubeNormals[f][1],
                          kCubeNormals[f][2]);
        }
    WithPosNormalArrays(quads.data(), [] { glDrawArrays(GL_QUADS, 0, 24); });
}

void DrawUnitCylinder() {
    WithPosNormalArrays(Cylinder().data(), [] {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, kCylinderSide);
        glDrawArrays(GL_TRIANGLES, kCylinderSide, kCylinderCaps);
    });
}

void DrawGroundQuad() {
    WithPosNormalArrays(kGroundQuad, [] { glDrawArrays(GL_TRIANGLES, 0, 6); });
}
