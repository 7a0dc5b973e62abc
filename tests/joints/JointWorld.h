// A scene for joint tests: the demonstration's timing (frames of 1/60 s in
// four sub-steps of 1/240 s), no ground unless asked for, bodies without
// damping so that what the joints do is all that changes their motion, and
// the scene in gScene for the joint factories.
#pragma once

#include "EngineTestHelpers.h"

constexpr float kSubStep = kFrame / 4;

struct JointWorld : TestWorld {
    explicit JointWorld(NxVec3 gravity = NxVec3(0, -kG, 0), bool withGround = false);
    ~JointWorld();

    void run(float seconds) { step(int(seconds / kFrame + 0.5f)); }

    // Dynamic unless density is 0, and without damping.
    NxActor* box(NxVec3 centre, NxVec3 halfExtents, float density);
    NxActor* sphere(NxVec3 centre, float radius, float density);
};

// Where actor `a`'s point given in its own frame is in the world now.
inline NxVec3 WorldPoint(const NxActor* a, const NxVec3& local) { return a->getGlobalPose() * local; }
// An actor's direction given in its own frame, in the world now.
inline NxVec3 WorldDirection(const NxActor* a, const NxVec3& local) { return a->getGlobalOrientation() * local; }
// Angle (rad) between two non-zero directions.
float AngleBetween(NxVec3 a, NxVec3 b);
// Signed angle (rad) of `b` from `a` about the unit `axis`, both taken
// perpendicular to it first.
float AngleAbout(const NxVec3& axis, NxVec3 a, NxVec3 b);
