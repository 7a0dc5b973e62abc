// The machine: the fixed chain-reaction course (dominoes, walls, pulley,
// seesaws, chutes, the ball and three motor-driven paddles) built once in
// gScene at start-up. The scene owns every actor and joint made here.
#pragma once

#include "engine/NxPhysics.h"

// Builds the whole course in gScene, in a fixed order that becomes the
// scene's actor order (80 actors, 4 joints), and leaves gSelectedActor on
// the ball. Requires gScene.
void BuildMachine();

// Hangs actorA and actorB from the static wheels at pulleyA and pulleyB
// (world points, m) on a rigid rope of length `distance` (m) with the given
// transmission ratio; the wheels are created here as static spheres.
void AddPulley(NxActor* actorA, NxActor* actorB, NxVec3 pulleyA, NxVec3 pulleyB, float distance, float ratio);

// Makes `hub` kinematic and joins `paddle` to it with a motorised revolute
// joint through `anchor` about `axis` (world coordinates); the paddle floats
// (no gravity, no angular damping) and spins at most maxAngularVelocity (rad/s).
void AddMotorPaddle(NxActor* hub, NxActor* paddle, float maxAngularVelocity, NxVec3 anchor, NxVec3 axis);
