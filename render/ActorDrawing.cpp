#include "render/ActorDrawing.h"

#include "render/GL.h"
#include "render/ShapeDrawing.h"  // the per-kind drawers

const NxVec3 defaultColor(0.65f, 0.0f, 0.0f);
const NxVec3 kinematicColor(0.73f, 0.77f, 0.82f);
const NxVec3 dynamicSleepingColor(0.3f, 0.3f, 0.9f);
const NxVec3 dynamicActiveColor(0.5f, 0.5f, 0.9f);

const float groundShadowMatrix[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float obliqueShadowMatrix[16] = {1, 0, 0, 0, 1, 0, -0.2f, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float zPlaneShadowMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

namespace {

const NxVec3 kOutlineColor(1.0f, 1.0f, 0.0f);
const NxVec3 kWireColor(1.0f, 1.0f, 1.0f);
// The solid drawers use the current colour, so the shadow colour stays in force.
void DrawShadowShape(NxShape* shape) {
    switch (shape->getType()) {
        case NX_SHAPE_SPHERE:
            DrawSphere(shape);
            break;
        case NX_SHAPE_BOX:
            DrawBox(shape);
            break;
        case NX_SHAPE_CAPSULE:
            DrawCapsule(shape);
            break;
        case NX_SHAPE_CONVEX:
            DrawConvex(shape);
            break;
        default:
            break;  // planes, wheels and triangle meshes cast no shadow
    }
}

}  // namespace

NxVec3 ActorStateColor(NxActor* actor) {
    if (!actor->isDynamic()) return defaultColor;
    if (actor->readBodyFlag(NX_BF_KINEMATIC)) return kinematicColor;
    return actor->isSleeping() ? dynamicSleepingColor : dynamicActiveColor;
}

void DrawActor(NxActor* actor, NxActor* selectedActor) {
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        const NxVec3 color = ActorStateColor(actor);
        glColor3f(color.x, color.y, color.z);
        DrawShape(shapes[i], color);
    }
    if (actor != selectedActor) return;
    glDisable(GL_LIGHTING);
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        glLineWidth(3.0f);  // DrawLine sets its own width (2) for every segment
        DrawWireShape(shapes[i], kOutlineColor);
        glLineWidth(1.0f);
    }
    glEnable(GL_LIGHTING);
}

void DrawWireActor(NxActor* actor) {
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) DrawWireShape(shapes[i], kWireColor);
}

void DrawActorShadow(NxActor* actor, const float* projection) {
    glPushMatrix();
    glMultMatrixf(projection);
    glDisable(GL_LIGHTING);
    glColor4f(0.05f, 0.1f, 0.15f, 0.9f);
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i) {
        if (shapes[i]->getGlobalPosition().y < 0.0f) continue;
        DrawShadowShape(shapes[i]);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void DrawActorShadow(NxActor* actor) { DrawActorShadow(actor, groundShadowMatrix); }
void DrawActorObliqueShadow(NxActor* actor) { DrawActorShadow(actor, obliqueShadowMatrix); }
void DrawActorZPlaneShadow(NxActor* actor) { DrawActorShadow(actor, zPlaneShadowMatrix); }
