// The solids built once (render/UnitSolids.h) against what they replace:
// the sphere against the toolkit's own glutSolidSphere(1, 12, 12), the cube
// against its faces sent vertex by vertex. The same vertices in the same
// primitives give the same pixels, lit and unlit, under any matrix and the
// shadow projection.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/ActorDrawing.h"  // groundShadowMatrix
#include "render/GL.h"
#include "render/UnitSolids.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"

namespace {

// The cube of edge `size` as it used to be sent: one immediate-mode quad
// per face, last face first.
void ImmediateCube(float size) {
    const float h = size * 0.5f;
    const float corners[8][3] = {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},
                                 {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h}};
    const int faces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};
    const float normals[6][3] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 5; f >= 0; --f) {
        glBegin(GL_QUADS);
        glNormal3fv(normals[f]);
        for (int c : faces[f]) glVertex3fv(corners[c]);
        glEnd();
    }
}

// Where a solid is drawn: a matrix to multiply onto the view, and lighting.
struct Placement {
    const char* name;
    std::function<void()> transform;
    bool lit;
};

const std::vector<Placement>& Placements() {
    static const std::vector<Placement> placements = {
        {"unit, lit", [] {}, true},
        {"scaled 3 and turned, lit",
         [] {
             glRotatef(37.0f, 0.3f, 1.0f, 0.2f);
             glScalef(3.0f, 3.0f, 3.0f);
         },
         true},
        {"stretched like a domino, lit",
         [] {
             glTranslatef(1.0f, 0.5f, 0.0f);
             glRotatef(-61.0f, 1.0f, 0.2f, 0.0f);
             glScalef(0.5f, 2.5f, 1.2f);
         },
         true},
        {"flattened by the shadow projection, unlit",
         [] {
             glRotatef(80.0f, 1.0f, 0.0f, 0.0f);  // look down on the ground
             glMultMatrixf(groundShadowMatrix);
             glTranslatef(0.7f, 2.0f, -0.4f);
             glRotatef(25.0f, 0.0f, 0.0f, 1.0f);
             glScalef(2.0f, 1.0f, 1.5f);
         },
         false},
    };
    return placements;
}

// The back buffer after `draw` at `placement`, in a perspective view with
// back faces culled and light 0 at its default, as the demonstration draws.
Frame Render(const Placement& placement, const std::function<void()>& draw) {
    UseGlTestWindow(256, 256);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(60.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.0f, 0.0f, -8.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    placement.lit ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    glColor3f(0.5f, 0.5f, 0.9f);
    placement.transform();
    draw();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    return Frame::Read();
}

// Pixels that differ, and the frame holds the solid at all.
void ExpectSamePixels(const std::function<void()>& kept, const std::function<void()>& reference) {
    for (const Placement& placement : Placements()) {
        SCOPED_TRACE(placement.name);
        const Frame a = Render(placement, kept);
        const Frame b = Render(placement, reference);
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) differ += !(a.at(x, y) == b.at(x, y));
        EXPECT_EQ(differ, 0);
        EXPECT_GT(b.Count(0, 0, b.width(), b.height(), [](const Rgb& p) { return p.r || p.g || p.b; }), 500)
            << "the solid covers a good part of the view";
    }
}

TEST(UnitSolids, TheSphereIsTheToolkitsSpherePixelForPixel) {
    ExpectSamePixels(DrawUnitSphere, [] { glutSolidSphere(1.0, 12, 12); });
}

TEST(UnitSolids, TheSphereIsTheToolkitsSphereTriangleForTriangle) {
    // Feedback reports every triangle after transformation, in the order
    // drawn. The toolkit's strips also make 24 degenerate triangles at the
    // poles (two equal corners, no pixel); every other one must be ours, in
    // the same order with the same corners in the same order.
    UseGlTestWindow(512, 512);
    glEnable(GL_LIGHTING);
    const Feedback kept = CaptureFeedback(2, DrawUnitSphere);
    const Feedback toolkit = CaptureFeedback(2, [] { glutSolidSphere(1.0, 12, 12); });
    glDisable(GL_LIGHTING);
    std::vector<std::vector<NxVec3>> proper;
    for (const auto& polygon : toolkit.polygons)
        if (polygon.size() == 3 && !(polygon[0] == polygon[1]) && !(polygon[1] == polygon[2]) &&
            !(polygon[0] == polygon[2]))
            proper.push_back(polygon);
    EXPECT_EQ(toolkit.polygons.size(), 12u * 24u) << "12 strips of 24 triangles";
    ASSERT_EQ(proper.size(), 12u * 24u - 24u);
    ASSERT_EQ(kept.polygons.size(), proper.size());
    for (size_t i = 0; i < proper.size(); ++i) {
        ASSERT_EQ(kept.polygons[i].size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(kept.polygons[i][k], proper[i][k]) << "triangle " << i;
    }
}

TEST(UnitSolids, TheCubeIsItsSixQuadsPixelForPixel) {
    for (float size : {2.0f, 1.0f}) {
        SCOPED_TRACE(size);
        ExpectSamePixels([size] { DrawCube(size); }, [size] { ImmediateCube(size); });
    }
}

}  // namespace
