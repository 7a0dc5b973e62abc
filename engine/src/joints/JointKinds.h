// One maker per joint kind, each in its own file. The descriptor has been
// checked by CreateJoint.
#pragma once

#include <memory>

#include "joints/Joint.h"

std::unique_ptr<Joint> MakeFixedJoint(Scene& scene, const NxFixedJointDesc& desc);
std::unique_ptr<Joint> MakeRevoluteJoint(Scene& scene, const NxRevoluteJointDesc& desc);
std::unique_ptr<Joint> MakeSphericalJoint(Scene& scene, const NxSphericalJointDesc& desc);
std::unique_ptr<Joint> MakePrismaticJoint(Scene& scene, const NxPrismaticJointDesc& desc);
std::unique_ptr<Joint> MakeCylindricalJoint(Scene& scene, const NxCylindricalJointDesc& desc);
std::unique_ptr<Joint> MakePointOnLineJoint(Scene& scene, const NxPointOnLineJointDesc& desc);
std::unique_ptr<Joint> MakePointInPlaneJoint(Scene& scene, const NxPointInPlaneJointDesc& desc);
std::unique_ptr<Joint> MakePulleyJoint(Scene& scene, const NxPulleyJointDesc& desc);
