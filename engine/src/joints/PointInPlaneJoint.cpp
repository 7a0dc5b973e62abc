// Point-in-plane joint: side 1's anchor stays in the plane through side 0's
// anchor whose normal is side 0's axis; every rotation is free. Bullet's
// six-degree constraint: travel along X (the normal) locked at 0, along Y
// and Z free, the three rotations free.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "joints/Joint.h"

namespace {

class PointInPlaneJoint final : public Joint {
public:
    PointInPlaneJoint(Scene& scene, const NxPointInPlaneJointDesc& d) : Joint(scene, d) {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(body(0), body(1), frameInBody(0), frameInBody(1));
        c->setLinearLowerLimit(btVector3(0, 1, 1));  // lower > upper: free
        c->setLinearUpperLimit(btVector3(0, -1, -1));
        c->setAngularLowerLimit(btVector3(1, 1, 1));
        c->setAngularUpperLimit(btVector3(-1, -1, -1));
        add(std::move(c));
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPointInPlaneJointDesc& desc) {
    return std::make_unique<PointInPlaneJoint>(scene, desc);
}
