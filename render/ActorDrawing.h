// Drawing of whole engine actors: solid in a colour that follows the actor's
// state with an outline for the selected actor, white wireframes, and flat
// shadows projected onto a plane.
#pragma once

#include "engine/NxPhysics.h"

// State colours (red, green, blue in 0..1).
extern const NxVec3 defaultColor;          // static actors
extern const NxVec3 kinematicColor;        // kinematic bodies, asleep or not
extern const NxVec3 dynamicSleepingColor;  // dynamic bodies at rest
extern const NxVec3 dynamicActiveColor;    // dynamic bodies awake

// Shadow projections, column-major 4x4 as glMultMatrixf takes them.
extern const float groundShadowMatrix[16];   // (x, y, z) -> (x, 0, z)
extern const float obliqueShadowMatrix[16];  // (x, y, z) -> (x + y, 0, z - 0.2 y)
extern const float zPlaneShadowMatrix[16];   // (x, y, z) -> (x, y, 0)

// The colour DrawActor gives the actor in its current state.
NxVec3 ActorStateColor(NxActor* actor);

// Every shape, last to first, solid in the state colour; when `actor` is
// `selectedActor` also a yellow outline of every shape with a wireframe form.
// Leaves the last shape's state colour current (opaque white after a
// plane), lighting enabled and the line width at 1 after an outline.
void DrawActor(NxActor* actor, NxActor* selectedActor);
// Every shape, last to first, as a white wireframe (see DrawWireShape).
void DrawWireActor(NxActor* actor);
// The actor's shapes flattened through `projection` in (0.05, 0.1, 0.15, 0.9),
// unlit; a shape whose global position lies below y = 0 casts none, nor do
// planes, wheels and triangle meshes. Leaves lighting enabled, colour opaque white.
void DrawActorShadow(NxActor* actor, const float* projection);
// The same with each preset projection.
void DrawActorShadow(NxActor* actor);
void DrawActorObliqueShadow(NxActor* actor);
void DrawActorZPlaneShadow(NxActor* actor);
