#include "app/Input.h"

#include <cstdlib>

#include "app/AppGlobals.h"
#include "physics/ActorFactories.h"  // CreateSphereWithMass
#include "physics/PhysicsGlobals.h"
#include "render/DebugDrawing.h"  // DrawArrow
#include "render/GL.h"            // key codes, modifiers, glutPostRedisplay

namespace {

constexpr unsigned char kEscape = 27;

// The throw: a sphere from kThrowStart towards kThrowAim.
const NxVec3 kThrowStart(-8.0f, 0.0f, 0.0f);
const NxVec3 kThrowAim(-7.5f, 0.5f, 0.0f);
constexpr float kThrowRadius = 0.45f;        // m
constexpr float kThrowMass = 2.0f;           // kg
constexpr float kThrowForceScale = 1000.0f;  // N per unit of (aim - start)

constexpr float kForceArrowLength = 3.0f;  // m
constexpr float kMinDrawnForce = 0.1f;     // N; weaker pushes draw no arrow

}  // namespace

void KeyboardCallback(unsigned char key, int, int) {
    switch (key) {
        case kEscape:
            std::exit(0);
        case ' ':
            ThrowSphere();
            break;
        case 'n':
            SelectNextActor();
            break;
        case 'p':
            TogglePause();
            break;
        default:
            break;
    }
}

bool ArrowKeyDirection(int key, int modifiers, NxVec3& dir) {
    const bool ctrl = modifiers == GLUT_ACTIVE_CTRL;  // Ctrl with Shift or Alt counts as no Ctrl
    switch (key) {
        case GLUT_KEY_LEFT:
            dir.set(-1, 0, 0);
            return true;
        case GLUT_KEY_RIGHT:
            dir.set(1, 0, 0);
            return true;
        case GLUT_KEY_UP:
            ctrl ? dir.set(0, 1, 0) : dir.set(0, 0, -1);
            return true;
        case GLUT_KEY_DOWN:
            ctrl ? dir.set(0, -1, 0) : dir.set(0, 0, 1);
            return true;
        default:
            return false;
    }
}

void HandleSpecialKey(int key, int modifiers, float strength) {
    NxVec3 dir;
    if (!ArrowKeyDirection(key, modifiers, dir)) return;
    gForceActive = true;
    gForceVec = ApplyForceToActor(gSelectedActor, dir, strength);
}

void HandleSpecialKeyUp(int key) {
    NxVec3 dir;
    if (ArrowKeyDirection(key, 0, dir)) gForceActive = false;
}

void TogglePause() { gPaused = !gPaused; }

void SpecialKeyCallback(int key, int, int) {
    HandleSpecialKey(key, glutGetModifiers());
    glutPostRedisplay();
}

void SpecialKeyUpCallback(int key, int, int) {
    HandleSpecialKeyUp(key);
    glutPostRedisplay();
}

void ThrowSphere() {
    const NxVec3 vec = kThrowAim - kThrowStart;
    NxActor* sphere = CreateSphereWithMass(kThrowStart, kThrowRadius, kThrowMass);
    if (sphere) sphere->addForce(vec * kThrowForceScale, NX_FORCE, true);
    gShotVisible = true;
    gShot.origin = kThrowStart;
    gShot.direction = vec;
}

void SelectNextActor() {
    const int n = static_cast<int>(gScene->getNbActors());
    NxActor** actors = gScene->getActors();
    int i = 0;
    while (i < n && actors[i] != gSelectedActor) ++i;
    if (i == n) return;
    // Ends at the latest back at the start, which is selectable itself.
    for (int j = 1; j <= n; ++j) {
        gSelectedActor = actors[(i + j) % n];
        if (IsSelectable(gSelectedActor)) return;
    }
}

bool IsSelectable(NxActor* actor) {
    NxShape* const* shapes = actor->getShapes();
    for (int i = static_cast<int>(actor->getNbShapes()) - 1; i >= 0; --i)
        if (shapes[i]->getFlag(NX_TRIGGER_ENABLE)) return false;
    return actor->isDynamic();
}

NxVec3 ApplyForceToActor(NxActor* actor, const NxVec3& dir, float strength) {
    if (!actor) return NxVec3(0.0f, 0.0f, 0.0f);
    const NxVec3 f = dir * strength;
    actor->addForce(f, NX_FORCE, true);
    gForcePos = actor->getCMassGlobalPosition();
    return f;
}

void DrawForce(NxActor*, NxVec3& forceVec, const NxVec3& color) {
    const float m = forceVec.magnitude();
    if (m < kMinDrawnForce) return;
    forceVec = forceVec * kForceArrowLength / m;
    DrawArrow(gForcePos, gForcePos + forceVec, color);
}
