// Keyboard input: Escape ends the program, space throws a sphere, n selects
// the next actor, p pauses; the arrow keys push the selected actor and show
// a yellow arrow while held.
#pragma once

#include "app/AppGlobals.h"  // gForceStrength
#include "engine/NxPhysics.h"

// Toolkit keyboard callback (character keys; the mouse position is not read).
void KeyboardCallback(unsigned char key, int x, int y);
// Toolkit special-key callbacks: press and release of the arrow keys.
void SpecialKeyCallback(int key, int x, int y);
void SpecialKeyUpCallback(int key, int x, int y);

// The push direction of an arrow key under the toolkit modifier bits
// `modifiers` (Ctrl counts only alone); false for a key that is no arrow.
bool ArrowKeyDirection(int key, int modifiers, NxVec3& dir);
// SpecialKeyCallback without the toolkit: pushes the selected actor for an
// arrow key under `modifiers` with `strength` newtons (the keys push with
// gForceStrength) and shows the force arrow.
void HandleSpecialKey(int key, int modifiers, float strength = gForceStrength);
// SpecialKeyUpCallback without the toolkit: an arrow key's release hides the
// force arrow.
void HandleSpecialKeyUp(int key);
// The `p` key: pauses a running scene, resumes a paused one.
void TogglePause();

// A sphere of radius 0.45 m and 2 kg at (-8, 0, 0), pushed by (500, 500, 0) N
// for one step; shows the red throw arrow.
void ThrowSphere();
// Moves gSelectedActor to the next selectable actor in scene order, wrapping.
void SelectNextActor();
// Dynamic (kinematic included) and without any trigger shape.
bool IsSelectable(NxActor* actor);
// Adds strength * dir as a force (waking the actor), records its world
// centre of mass in gForcePos and returns the force. No actor: nothing is
// pushed and the result is zero.
NxVec3 ApplyForceToActor(NxActor* actor, const NxVec3& dir, float strength);
// An arrow of length 3 from gForcePos along forceVec, which is rescaled to
// length 3 in place; nothing when |forceVec| < 0.1. `actor` is not used.
// Leaves lighting disabled (see DrawArrow).
void DrawForce(NxActor* actor, NxVec3& forceVec, const NxVec3& color);
