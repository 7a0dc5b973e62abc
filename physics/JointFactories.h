// Ready-made joint configurations between two actors of gScene. Anchors and
// axes are world coordinates; each returns what the scene's createJoint
// returned (null included). The scene owns the joints.
#pragma once

#include "engine/NxPhysics.h"

NxJoint* CreateFixedJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreatePrismaticJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateCylindricalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreatePointOnLineJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreatePointInPlaneJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateSphericalJointWithSprings(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateSphericalJointWithProjection(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateNarrowSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateLimitedSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateLimitedRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
NxJoint* CreateSpringRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
// Revolute joint whose free-spinning motor drives towards 1000 rad/s with maxForce 500, an angular
// acceleration of 500 rad/s^2 (the engine's motor strength is per unit of the inertia it drives).
NxJoint* CreateMotorRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis);
// Rigid pulley: both bodies hang from their local (0, 2, 0) on ropes from pulley0 and pulley1.
NxJoint* CreatePulleyJoint(NxActor* actor0, NxActor* actor1, NxVec3 pulley0, NxVec3 pulley1, NxVec3 globalAxis,
                           float distance, float ratio, const NxMotorDesc& motor);
