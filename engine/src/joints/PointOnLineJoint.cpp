// Point-on-line joint: side 1's anchor stays on the line through side 0's
// anchor along side 0's axis; every rotation is free. Bullet's six-degree
// constraint measures travel along side 0's frame axes: X free, Y and Z
// locked at 0, the three rotations free.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "joints/Joint.h"

namespace {

class PointOnLineJoint final : public Joint {
public:
    PointOnLineJoint(Scene& scene, const NxPointOnLineJointDesc& d) : Joint(scene, d) {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(body(0), body(1), frameInBody(0), frameInBody(1));
        c->setLinearLowerLimit(btVector3(1, 0, 0));  // lower > upper: free
        c->setLinearUpperLimit(btVector3(-1, 0, 0));
        c->setAngularLowerLimit(btVector3(1, 1, 1));
        c->setAngularUpperLimit(btVector3(-1, -1, -1));
        add(std::move(c));
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPointOnLineJointDesc& desc) {
    return std::make_unique<PointOnLineJoint>(scene, desc);
}
