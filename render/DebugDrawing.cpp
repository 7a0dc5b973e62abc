#include "render/DebugDrawing.h"

#include <cmath>

#include "render/ActorDrawing.h"  // groundShadowMatrix
#include "render/GL.h"
#include "render/Primitives.h"    // DrawLine, CirclePoint, DrawCircle
#include "render/ShapeDrawing.h"  // DrawWireCapsuleAtPose
#include "render/UnitSolids.h"    // DrawUnitSphere, DrawUnitCylinder

std::array<NxVec3, 10> ArrowShape(const NxVec3& from, const NxVec3& to) {
    const NxVec3 vec = to - from;
    NxVec3 t1, t2;
    NxGetUtilLib()->NxNormalToTangents(vec, t1, t2);
    NxVec3 t0 = to - from;
    t0.normalize();
    const NxVec3 base = to - t0 * kArrowHeadSize;
    const NxVec3 lobe1 = base + t1 * kArrowHeadSize;
    const NxVec3 lobe2 = base - t1 * kArrowHeadSize;
    const NxVec3 lobe3 = base + t2 * kArrowHeadSize;
    const NxVec3 lobe4 = base - t2 * kArrowHeadSize;
    return {from, to, to, lobe1, to, lobe2, to, lobe3, to, lobe4};
}

void DrawArrow(const NxVec3& from, const NxVec3& to, const NxVec3& color) {
    const std::array<NxVec3, 10> v3ArrowShape = ArrowShape(from, to);
    glDisable(GL_LIGHTING);
    glLineWidth(3.0f);
    glColor4f(color.x, color.y, color.z, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(NxVec3), &v3ArrowShape[0].x);
    glDrawArrays(GL_LINES, 0, 10);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
}

void DrawTriangle(const NxVec3& p0, const NxVec3& p1, const NxVec3& p2, const NxVec3& color) {
    glDisable(GL_LIGHTING);
    glColor4f(color.x, color.y, color.z, 1.0f);
    const NxVec3 points[3] = {p0, p1, p2};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(NxVec3), &points[0].x);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
}

void DrawEllipse(unsigned segments, const NxMat34& pose, const NxVec3& color, float radiusX, float radiusY,
                 bool semicircle) {
    const float step = NxTwoPi / segments;
    const unsigned count = semicircle ? segments / 2 : segments;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned j = (i + 1 == segments) ? 0 : i + 1;
        DrawLine(CirclePoint(pose, radiusX, radiusY, i * step), CirclePoint(pose, radiusX, radiusY, j * step), color,
                 2.0f);
    }
}

void DrawWireSphereAt(const NxVec3& centre, float radius, const NxVec3& color) {
    const NxVec3 c0(1, 0, 0), c1(0, 1, 0), c2(0, 0, 1);
    NxMat34 pose;
    pose.t = centre;
    for (const auto& columns :
         {std::array<NxVec3, 3>{c0, c1, c2}, std::array<NxVec3, 3>{c1, c2, c0}, std::array<NxVec3, 3>{c2, c0, c1}}) {
        for (int c = 0; c < 3; ++c) pose.M.setColumn(c, columns[c]);
        DrawCircle(20, pose, color, radius, false);
    }
}

NxMat34 CapsuleSegmentPose(const CapsuleSegment& capsule) {
    NxMat34 pose;
    pose.t = (capsule.p0 + capsule.p1) * 0.5f;
    NxVec3 dir = capsule.p0 - capsule.p1;
    const float h = dir.magnitude();
    if (h == 0.0f) return pose;
    dir /= h;
    NxVec3 right = std::fabs(dir.y) > 0.9999f ? NxVec3(1, 0, 0) : NxVec3(0, 1, 0).cross(dir);
    right.normalize();
    const NxVec3 up = dir.cross(right);
    pose.M.setColumn(0, right);
    pose.M.setColumn(1, dir);
    pose.M.setColumn(2, up);
    return pose;
}

void DrawWireCapsuleSegment(const CapsuleSegment& capsule, const NxVec3& color) {
    const float h = (capsule.p0 - capsule.p1).magnitude();
    DrawWireCapsuleAtPose(CapsuleSegmentPose(capsule), capsule.radius, h, color);
}

void DrawCapsuleGeometry(const NxVec3& color, float radius, float height) {
    glColor4f(color.x, color.y, color.z, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, height * 0.5f, 0.0f);
    glScalef(radius, radius, radius);
    DrawUnitSphere();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, -height * 0.5f, 0.0f);
    glScalef(radius, radius, radius);
    DrawUnitSphere();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, height * 0.5f, 0.0f);
    glScalef(radius, height, radius);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    DrawUnitCylinder();
    glPopMatrix();
}

void DrawMeshData(const NxMeshDataSource& object, bool shadows) {
    const NxMeshData meshData = object.getMeshData();
    const GLsizei triangles = static_cast<GLsizei>(*meshData.indexCount / 3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, meshData.positions);
    glNormalPointer(GL_FLOAT, 0, meshData.normals);
    glDrawElements(GL_TRIANGLES, triangles * 3, GL_UNSIGNED_INT, meshData.indices);
    if (shadows) {
        glPushMatrix();
        glMultMatrixf(groundShadowMatrix);
        glDisable(GL_LIGHTING);
        glColor4f(0.05f, 0.1f, 0.15f, 1.0f);
        glDrawElements(GL_TRIANGLES, triangles * 3, GL_UNSIGNED_INT, meshData.indices);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_LIGHTING);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void DrawParticles(const NxParticleSource& object) {
    const NxParticleData particles = object.getParticleData();
    if (!particles.particleCount || *particles.particleCount == 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glPointSize(5.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(particles.positionStrideBytes), particles.positions);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(*particles.particleCount));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopClientAttrib();
    glPopAttrib();
}
