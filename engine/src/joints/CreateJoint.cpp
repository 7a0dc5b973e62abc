#include "joints/CreateJoint.h"

#include "core/Scene.h"
#include "dynamics/Actor.h"
#include "joints/JointKinds.h"

namespace {

bool InScene(const Scene& scene, const NxActor* actor) {
    return !actor || &actor->getScene() == static_cast<const NxScene*>(&scene);
}

template <class D>
const D& As(const NxJointDesc& d) {
    return static_cast<const D&>(d);
}

}  // namespace

NxJoint* CreateJoint(Scene& scene, const NxJointDesc& desc) {
    if (!desc.isValid() || !InScene(scene, desc.actor[0]) || !InScene(scene, desc.actor[1])) return nullptr;
    std::unique_ptr<Joint> joint;
    switch (desc.getType()) {
        case NX_JOINT_FIXED:
            joint = MakeFixedJoint(scene, As<NxFixedJointDesc>(desc));
            break;
        case NX_JOINT_REVOLUTE:
            joint = MakeRevoluteJoint(scene, As<NxRevoluteJointDesc>(desc));
            break;
        case NX_JOINT_SPHERICAL:
            joint = MakeSphericalJoint(scene, As<NxSphericalJointDesc>(desc));
            break;
        case NX_JOINT_PRISMATIC:
            joint = MakePrismaticJoint(scene, As<NxPrismaticJointDesc>(desc));
            break;
        case NX_JOINT_CYLINDRICAL:
            joint = MakeCylindricalJoint(scene, As<NxCylindricalJointDesc>(desc));
            break;
        case NX_JOINT_POINT_ON_LINE:
            joint = MakePointOnLineJoint(scene, As<NxPointOnLineJointDesc>(desc));
            break;
        case NX_JOINT_POINT_IN_PLANE:
            joint = MakePointInPlaneJoint(scene, As<NxPointInPlaneJointDesc>(desc));
            break;
        case NX_JOINT_PULLEY:
            joint = MakePulleyJoint(scene, As<NxPulleyJointDesc>(desc));
            break;
        default:
            break;  // distance and six-degree joints are not offered
    }
    return joint.release();
}

void DestroyJoint(NxJoint* joint) { delete static_cast<Joint*>(joint); }
