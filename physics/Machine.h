// The machine: the fixed chain-reaction course (dominoes, walls, pulley,
// seesaws, chutes, the ball and three motor-driven paddles) built once in
// gScene at start-up. The scene owns every actor and joint made here.
#pragma once

#include "engine/NxPhysics.h"

// Where the machine's pieces stand in the scene's actor list: the ground
// plane, then the machine in building order. Actors created later (thrown
// spheres) follow from kActorCount on.
namespace Machine {
constexpr int kGround = 0;
constexpr int kFirstDomino = 1;  // 20 of row A, corner 1, 4 of row B, corner 2, 19 of row C
constexpr int kDominoCount = 45;
constexpr int kRowA = 1, kCorner1 = 21, kRowB = 22, kCorner2 = 26, kRowC = 27;
constexpr int kRowCount[3] = {20, 4, 19};  // dominoes in rows A, B and C
constexpr int kFirstWall = 46;
constexpr int kWallCount = 9;
constexpr int kBoxA = 55, kBoxB = 56, kWheelA = 57, kWheelB = 58;
constexpr int kPlank[2] = {59, 62}, kFulcrum[2] = {60, 63}, kWeight[2] = {61, 64};
constexpr int kChute[3] = {65, 68, 72};  // floor, left wall, right wall from each
constexpr int kBall = 71;
constexpr int kHub[3] = {75, 77, 79}, kPaddle[3] = {76, 78, 80};
constexpr int kActorCount = 81;
}  // namespace Machine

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
