// Joint creation for the scene: builds the constraint a descriptor names.
#pragma once

#include "engine/NxJoint.h"

class Scene;

// Null for an invalid descriptor. The scene owns the joint and destroys it
// with DestroyJoint (before the actors it joins).
NxJoint* CreateJoint(Scene& scene, const NxJointDesc& desc);
void DestroyJoint(NxJoint* joint);
