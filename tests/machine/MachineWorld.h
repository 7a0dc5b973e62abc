// The demonstration's physics world for the machine's tests: the shared test
// world as InitPhysics makes it (engine, scene, timing, default material,
// ground plane) with the machine built into it; plus the machine's actor
// indices and geometric probes.
#pragma once

#include "engine/NxPhysics.h"

// Start-up as the program does it (the steps of InitPhysics, then
// BuildMachine), and a list of the course's static boxes for StaticBoxEntered.
void StartMachineWorld();
// Releases the world; the globals are as before StartMachineWorld.
void StopMachineWorld();
// Advances the scene by `frames` frames of gTimeStep, as the frame loop does.
void StepFrames(int frames);
NxActor* ActorAt(int index);

// Indices in the scene's actor list: the ground plane, then the machine in
// building order.
namespace Machine {
constexpr int kGround = 0;
constexpr int kFirstDomino = 1;  // 20 of row A, corner 1, 4 of row B, corner 2, 19 of row C
constexpr int kDominoCount = 45;
constexpr int kRowA = 1, kCorner1 = 21, kRowB = 22, kCorner2 = 26, kRowC = 27;
constexpr int kFirstWall = 46;
constexpr int kWallCount = 9;
constexpr int kBoxA = 55, kBoxB = 56, kWheelA = 57, kWheelB = 58;
constexpr int kPlank[2] = {59, 62}, kFulcrum[2] = {60, 63}, kWeight[2] = {61, 64};
constexpr int kChute[3] = {65, 68, 72};  // floor, left wall, right wall from each
constexpr int kBall = 71;
constexpr int kHub[3] = {75, 77, 79}, kPaddle[3] = {76, 78, 80};
constexpr int kActorCount = 81;
}  // namespace Machine

// Angle (rad) between the actor's local Y axis and the world's Y axis.
float TiltOf(NxActor* actor);
// Lowest world height (m) of any point of the actor's box or sphere shapes.
float LowestPointOf(NxActor* actor);
// The static box of the course (a wall or a chute piece) that a centre
// moving from a to b (world) entered, as an actor index; -1 for none.
int StaticBoxEntered(const NxVec3& a, const NxVec3& b);
// Distance (m) from a point to a box (0 inside).
float DistanceToBox(const NxVec3& p, const NxMat34& pose, const NxVec3& halfExtents);
