#include "app/peer/ImmediateFrame.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "app/Camera.h"         // ApplyCamera
#include "app/Input.h"          // DrawForce
#include "app/MeshInstances.h"  // gMeshes, DrawMeshInstance
#include "app/Overlay.h"        // BeginOverlay, EndOverlay
#include "physics/PhysicsGlobals.h"
#include "render/ActorDrawing.h"  // ActorStateColor, groundShadowMatrix, DrawWireActor
#include "render/DebugDrawing.h"  // DrawArrow
#include "render/GL.h"
#include "render/Primitives.h"    // SetupGLMatrix
#include "render/ShapeDrawing.h"  // PlanePose, DrawWireShape, DrawConvex, DrawWheel, DrawTriangleMesh

namespace {

constexpr int kGridHalfSize = 100;  // m, as the frame draws it

void MultiplyPose(const NxMat34& pose) { SetupGLMatrix(pose.t, pose.M); }

// ---- text ------------------------------------------------------------------

void Text(int x, int y, void* font, const char* text) {
    for (const char* c = text; *c; ++c) {
        glRasterPos2i(x, y);
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
        x += glutBitmapWidth(font, static_cast<unsigned char>(*c));
    }
}

// ---- solids ----------------------------------------------------------------

void Cube(float size) {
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

void Sphere() { glutSolidSphere(1.0, 12, 12); }

// The unit cylinder (radius 1 around +Z, z in [0, 1], 12 sectors) vertex by vertex.
void Cylinder() {
    const float sector = NxPi / 6.0f;
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k <= 12; ++k) {
        const float c = std::cos(sector * k), s = std::sin(sector * k);
        glNormal3f(c, s, 1);
        glVertex3f(c, s, 1);
        glNormal3f(c, s, 0);
        glVertex3f(c, s, 0);
    }
    glEnd();
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 1, 1);
    for (int j = 0; j < 12; ++j) {
        const float a0 = -sector * (j + 1), a1 = -sector * (j + 2);
        glVertex3f(std::cos(a0), std::sin(a0), 1);
        glVertex3f(0, 1, 1);
        glVertex3f(std::cos(a1), std::sin(a1), 1);
    }
    glNormal3f(0, -1, 0);
    for (int j = 0; j < 12; ++j) {
        const float b0 = sector * j, b1 = sector * (j + 1);
        glVertex3f(std::cos(b0), std::sin(b0), 0);
        glVertex3f(0, 0, 0);
        glVertex3f(std::cos(b1), std::sin(b1), 0);
    }
    glEnd();
}

void Plane(NxShape* shape) {
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glColor4f(0.1f, 0.2f, 0.3f, 1.0f);
    MultiplyPose(PlanePose(shape->isPlane()->getPlane()));
    glTranslatef(0.0f, -0.1f, 0.0f);
    glScalef(1024.0f, 1.0f, 1024.0f);
    static const float corners[6][3] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, 1}, {1, 0, -1}};
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 1, 0);
    for (const float* v : corners) glVertex3fv(v);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void SphereShape(NxShape* shape) {
    const float r = shape->isSphere()->getRadius();
    glPushMatrix();
    MultiplyPose(shape->getGlobalPose());
    glScalef(r, r, r);
    Sphere();
    glPopMatrix();
}

void BoxShape(NxShape* shape) {
    const NxVec3 d = shape->isBox()->getDimensions();
    glPushMatrix();
    MultiplyPose(shape->getGlobalPose());
    glScalef(d.x, d.y, d.z);
    Cube(2.0f);
    glPopMatrix();
}

void CapsuleShape(NxShape* shape) {
    const float r = shape->isCapsule()->getRadius();
    const float h = shape->isCapsule()->getHeight();
    glPushMatrix();
    MultiplyPose(shape->getGlobalPose());
    for (float end : {0.5f * h, -0.5f * h}) {
        glPushMatrix();
        glTranslatef(0.0f, end, 0.0f);
        glScalef(r, r, r);
        Sphere();
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(0.0f, h * 0.5f, 0.0f);
    glScalef(r, h, r);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    Cylinder();
    glPopMatrix();
    glPopMatrix();
}

// ---- actors ----------------------------------------------------------------

void Shape(NxShape* shape) {
    switch (shape->getType()) {
        case NX_SHAPE_PLANE:
            Plane(shape);
            break;
        case NX_SHAPE_SPHERE:
            SphereShape(shape);
            break;
        case NX_SHAPE_BOX:
            BoxShape(shape);
            break;
        case NX_SHAPE_CAPSULE:
            CapsuleShape(shape);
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

void Actor(NxActor* actor) {
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        const NxVec3 color = ActorStateColor(actor);
        glColor3f(color.x, color.y, color.z);
        Shape(shapes[i]);
    }
    if (actor != gSelectedActor) return;
    glDisable(GL_LIGHTING);
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        glLineWidth(3.0f);
        DrawWireShape(shapes[i], NxVec3(1.0f, 1.0f, 0.0f));
        glLineWidth(1.0f);
    }
    glEnable(GL_LIGHTING);
}

void Shadow(NxActor* actor) {
    glPushMatrix();
    glMultMatrixf(groundShadowMatrix);
    glDisable(GL_LIGHTING);
    glColor4f(0.05f, 0.1f, 0.15f, 0.9f);
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        NxShape* shape = shapes[i];
        if (shape->getGlobalPosition().y < 0.0f) continue;
        const NxShapeType kind = shape->getType();
        if (kind == NX_SHAPE_SPHERE || kind == NX_SHAPE_BOX || kind == NX_SHAPE_CAPSULE || kind == NX_SHAPE_CONVEX)
            Shape(shape);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

// ---- axes and grid ---------------------------------------------------------

void Axis(const char* letter) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 0.8f);
    glutSolidCone(0.0325, 0.2, 4, 1);
    glTranslatef(0.0f, 0.0625f, 0.225f);
    Text(0, 0, GLUT_BITMAP_HELVETICA_10, letter);
    glPopMatrix();
    glutSolidCone(0.0225, 1.0, 4, 1);
}

void Axes() {
    glPushMatrix();
    glColor3f(0.0f, 0.0f, 1.0f);
    Axis("Z");
    glColor3f(1.0f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    Axis("X");
    glColor3f(0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, -1.0f, 0.0f, 0.0f);
    Axis("Y");
    glPopMatrix();
}

void Grid(int n) {
    glBegin(GL_LINES);
    glColor3f(0.75f, 0.75f, 0.75f);
    for (int i = -n; i <= n; ++i) {
        glVertex3f(static_cast<float>(i), 0.0f, static_cast<float>(-n));
        glVertex3f(static_cast<float>(i), 0.0f, static_cast<float>(n));
        glVertex3f(static_cast<float>(-n), 0.0f, static_cast<float>(i));
        glVertex3f(static_cast<float>(n), 0.0f, static_cast<float>(i));
    }
    glEnd();
}

void Actors() {
    if (!gScene) return;
    const NxU32 n = gScene->getNbActors();
    NxActor** actors = gScene->getActors();
    for (NxU32 i = 0; i < n; ++i) {
        NxActor* actor = actors[i];
        glColor3f(1.0f, 1.0f, 1.0f);
        const NxShapeType kind = actor->getShapes()[0]->getType();
        if (kind != NX_SHAPE_CONVEX && kind != NX_SHAPE_MESH) {
            Actor(actor);
        } else if (gDrawWireMeshes) {
            DrawWireActor(actor);
        }
        Shadow(actor);
        if (kind == NX_SHAPE_PLANE) {
            glDisable(GL_LIGHTING);
            Axes();
            Grid(kGridHalfSize);
            glEnable(GL_LIGHTING);
        }
    }
}

}  // namespace

void DrawImmediateFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyCamera();
    glEnable(GL_LIGHTING);
    Actors();
    for (const Mesh& mesh : gMeshes) DrawMeshInstance(mesh);
    if (gForceActive) DrawForce(gSelectedActor, gForceVec, NxVec3(1.0f, 1.0f, 0.0f));
    if (gShotVisible) DrawArrow(gShot.origin, gShot.origin + gShot.direction * gShot.length, NxVec3(1.0f, 0.0f, 0.0f));
    glDisable(GL_LIGHTING);

    BeginOverlay();
    glColor3f(1.0f, 1.0f, 1.0f);
    Text(20, 20, GLUT_BITMAP_HELVETICA_12, gFpsText);
    if (gPaused) Text(20, 40, GLUT_BITMAP_HELVETICA_18, "PAUSADO! PRESSIONE 'p' PARA CONTINUAR A SIMULACAO!");
    EndOverlay();
}
