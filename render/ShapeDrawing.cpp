#include "render/ShapeDrawing.h"

#include <cmath>

#include "render/GL.h"
#include "render/Primitives.h"  // matrices, lines, circles, triangle arrays
#include "render/UnitSolids.h"  // sphere, cube, cylinder, ground square

namespace {

// Degrees per radian, for glRotatef.
constexpr float kDegreesPerRadian = 57.29578f;

// Fills `desc` with the shape's convex mesh (pointers into the mesh's own data).
void ReadConvexDesc(NxShape* shape, NxConvexMeshDesc& desc) {
    desc.setToDefault();
    shape->isConvexMesh()->getConvexMesh().saveToDesc(desc);
}

// Calls `edge(a, b)` for the three edges of every triangle.
template <class EdgeFn>
void ForEachTriangleEdge(NxU32 numTriangles, const NxU32* triangles, const NxVec3* points, EdgeFn edge) {
    for (NxU32 t = 0; t < numTriangles; ++t) {
        const NxVec3& p0 = points[triangles[3 * t]];
        const NxVec3& p1 = points[triangles[3 * t + 1]];
        const NxVec3& p2 = points[triangles[3 * t + 2]];
        edge(p0, p1);
        edge(p1, p2);
        edge(p2, p0);
    }
}

void MultiplyPose(const NxMat34& pose) { SetupGLMatrix(pose.t, pose.M); }

// Wireframe of indexed triangles in the pose's frame, every edge 2 wide.
void DrawWireTriangles(const NxMat34& pose, NxU32 numTriangles, const NxU32* triangles, const NxVec3* points,
                       const NxVec3& color) {
    glPushMatrix();
    MultiplyPose(pose);
    ForEachTriangleEdge(numTriangles, triangles, points,
                        [&](const NxVec3& a, const NxVec3& b) { DrawLine(a, b, color, 2.0f); });
    glPopMatrix();
}

}  // namespace

void DrawShape(NxShape* shape, const NxVec3& color) {
    (void)color;  // already current: the solid drawers use the caller's colour
    switch (shape->getType()) {
        case NX_SHAPE_PLANE:
            DrawPlane(shape);
            break;
        case NX_SHAPE_SPHERE:
            DrawSphere(shape);
            break;
        case NX_SHAPE_BOX:
            DrawBox(shape);
            break;
        case NX_SHAPE_CAPSULE:
            DrawCapsule(shape);
            break;
        case NX_SHAPE_WHEEL:
            DrawWheel(shape);
            break;
        case NX_SHAPE_CONVEX:
            DrawConvex(shape);
            break;
        case NX_SHAPE_MESH:
            DrawTriangleMesh(shape);
            break;
        default:
            break;
    }
}

void DrawWireShape(NxShape* shape, const NxVec3& color) {
    switch (shape->getType()) {
        case NX_SHAPE_SPHERE:
            DrawWireSphere(shape, color);
            break;
        case NX_SHAPE_BOX:
            DrawWireBox(shape, color, 2.0f);
            break;
        case NX_SHAPE_CAPSULE:
            DrawWireCapsule(shape, color);
            break;
        case NX_SHAPE_CONVEX:
            DrawWireConvex(shape, color);
            break;
        case NX_SHAPE_MESH:
            DrawWireTriangleMesh(shape, color);
            break;
        default:
            break;  // planes and wheels have no wireframe
    }
}

NxMat34 PlanePose(const NxPlane& plane) {
    NxVec3 n = plane.normal;
    n.normalize();
    NxVec3 t1, t2;
    if (std::fabs(n.z) > 0.70710677f) {
        const float a = n.y * n.y + n.z * n.z;
        const float k = 1.0f / std::sqrt(a);
        t1.set(0, -n.z * k, n.y * k);
        t2.set(a * k, -n.x * t1.z, n.x * t1.y);
    } else {
        const float a = n.x * n.x + n.y * n.y;
        const float k = 1.0f / std::sqrt(a);
        t1.set(-n.y * k, n.x * k, 0);
        t2.set(-n.z * t1.y, n.z * t1.x, a * k);
    }
    NxMat34 pose;
    pose.M.setColumn(0, t2);
    pose.M.setColumn(1, n);
    pose.M.setColumn(2, t1);
    pose.t = n * plane.d;
    return pose;
}

void DrawPlane(NxShape* shape) {
    const NxMat34 pose = PlanePose(shape->isPlane()->getPlane());
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glColor4f(0.1f, 0.2f, 0.3f, 1.0f);
    MultiplyPose(pose);
    glTranslatef(0.0f, -0.1f, 0.0f);  // below the plane, so flattened shadows lie above it
    glScalef(1024.0f, 1.0f, 1024.0f);
    DrawGroundQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void DrawSphere(NxShape* shape) {
    const NxMat34 pose = shape->getGlobalPose();
    const float r = shape->isSphere()->getRadius();
    glPushMatrix();
    MultiplyPose(pose);
    glScalef(r, r, r);
    DrawUnitSphere();
    glPopMatrix();
}

void DrawBox(NxShape* shape) {
    const NxMat34 pose = shape->getGlobalPose();
    const NxVec3 boxDim = shape->isBox()->getDimensions();
    glPushMatrix();
    MultiplyPose(pose);
    glScalef(boxDim.x, boxDim.y, boxDim.z);
    DrawCube(2.0f);
    glPopMatrix();
}

void DrawCapsule(NxShape* shape) {
    const NxMat34 pose = shape->getGlobalPose();
    const NxCapsuleShape* capsule = shape->isCapsule();
    const float r = capsule->getRadius();
    const float h = capsule->getHeight();
    glPushMatrix();
    MultiplyPose(pose);
    glPushMatrix();
    glTranslatef(0.0f, h * 0.5f, 0.0f);
    glScalef(r, r, r);
    DrawUnitSphere();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, -h * 0.5f, 0.0f);
    glScalef(r, r, r);
    DrawUnitSphere();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, h * 0.5f, 0.0f);
    glScalef(r, h, r);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // the cylinder's +Z becomes -Y: from y = h/2 down to -h/2
    DrawUnitCylinder();
    glPopMatrix();
    glPopMatrix();
}

void DrawWheel(NxShape* shape) {
    NxWheelShape* wheel = shape->isWheel();
    if (!wheel) return;
    glPushMatrix();
    float glmat[16];
    shape->getGlobalPose().getColumnMajor44(glmat);
    const float r = wheel->getRadius();
    const float a = wheel->getSteerAngle();
    glMultMatrixf(glmat);
    glTranslatef(-r * 0.5f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);  // cylinder axis onto the axle, local X
    glRotatef(a * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    glScalef(r, r, r);
    DrawUnitCylinder();
    glPopMatrix();
}

void DrawConvex(NxShape* shape) {
    NxConvexMeshDesc meshDesc;
    ReadConvexDesc(shape, meshDesc);
    const NxMat34 pose = shape->getGlobalPose();
    glPushMatrix();
    MultiplyPose(pose);
    DrawTriangleArrays(static_cast<int>(meshDesc.numTriangles), static_cast<const NxU32*>(meshDesc.triangles),
                       static_cast<const NxVec3*>(meshDesc.points));
    glPopMatrix();
}

void DrawTriangleMesh(NxShape* shape) {
    if (!shape->userData) return;
    const NxTriangleMeshDesc meshDesc = *static_cast<const NxTriangleMeshDesc*>(shape->userData);
    const NxMat34 pose = shape->getGlobalPose();
    glPushMatrix();
    MultiplyPose(pose);
    // Height fields are lit by light 1 instead of light 0.
    const bool heightField = meshDesc.heightFieldVerticalAxis != NX_NOT_HEIGHTFIELD;
    if (heightField) {
        glDisable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
    }
    DrawTriangleArrays(static_cast<int>(meshDesc.numTriangles), static_cast<const NxU32*>(meshDesc.triangles),
                       static_cast<const NxVec3*>(meshDesc.points));
    if (heightField) {
        glDisable(GL_LIGHT1);
        glEnable(GL_LIGHT0);
    }
    glPopMatrix();
}

void DrawWireSphere(NxShape* shape, const NxVec3& color) {
    const NxMat34 pose = shape->getGlobalPose();
    const float r = shape->isSphere()->getRadius();
    const NxVec3 c0 = pose.M.getColumn(0), c1 = pose.M.getColumn(1), c2 = pose.M.getColumn(2);
    NxMat34 circle = pose;
    DrawCircle(20, circle, color, r, false);  // local XY
    circle.M.setColumn(0, c1);
    circle.M.setColumn(1, c2);
    circle.M.setColumn(2, c0);
    DrawCircle(20, circle, color, r, false);  // local YZ
    circle.M.setColumn(0, c2);
    circle.M.setColumn(1, c0);
    circle.M.setColumn(2, c1);
    DrawCircle(20, circle, color, r, false);  // local ZX
}

void DrawWireBox(NxShape* shape, const NxVec3& color, float lineWidth) {
    NxBox obb;
    shape->isBox()->getWorldOBB(obb);
    DrawWireOBB(obb, color, lineWidth);
}

void DrawWireCapsule(NxShape* shape, const NxVec3& color) {
    const NxCapsuleShape* capsule = shape->isCapsule();
    DrawWireCapsuleAtPose(shape->getGlobalPose(), capsule->getRadius(), capsule->getHeight(), color);
}

void DrawWireCapsuleAtPose(const NxMat34& pose, float r, float h, const NxVec3& color) {
    const NxVec3 c0 = pose.M.getColumn(0), c1 = pose.M.getColumn(1), c2 = pose.M.getColumn(2);
    const NxVec3 end1 = pose.t + c1 * (h * 0.5f);
    const NxVec3 end0 = pose.t - c1 * (h * 0.5f);
    for (const NxVec3& o : {c0 * r, -c0 * r, c2 * r, -c2 * r}) DrawLine(end0 + o, end1 + o, color, 2.0f);

    // Each circle: rotation columns (local X, Y, Z) and centre. The arches
    // bulge away from the middle; the full circles are the cap rims.
    struct Circle {
        NxVec3 x, y, z, centre;
        bool semicircle;
    };
    const Circle circles[6] = {
        {-c1, -c0, c2, end0, true}, {c1, -c0, c2, end1, true}, {-c1, c2, c0, end0, true},
        {c1, c2, c0, end1, true},   {c2, c0, c1, end0, false}, {c2, c0, c1, end1, false},
    };
    for (const Circle& c : circles) {
        NxMat34 circlePose;
        circlePose.M.setColumn(0, c.x);
        circlePose.M.setColumn(1, c.y);
        circlePose.M.setColumn(2, c.z);
        circlePose.t = c.centre;
        DrawCircle(20, circlePose, color, r, c.semicircle);
    }
}

void DrawWireConvex(NxShape* shape, const NxVec3& color) {
    NxConvexMeshDesc meshDesc;
    ReadConvexDesc(shape, meshDesc);
    DrawWireTriangles(shape->getGlobalPose(), meshDesc.numTriangles, static_cast<const NxU32*>(meshDesc.triangles),
                      static_cast<const NxVec3*>(meshDesc.points), color);
}

void DrawWireTriangleMesh(NxShape* shape, const NxVec3& color) {
    if (!shape->userData) return;
    const NxTriangleMeshDesc meshDesc = *static_cast<const NxTriangleMeshDesc*>(shape->userData);
    DrawWireTriangles(shape->getGlobalPose(), meshDesc.numTriangles, static_cast<const NxU32*>(meshDesc.triangles),
                      static_cast<const NxVec3*>(meshDesc.points), color);
}
