// Fixed joint: the two joint frames are held together in position and
// orientation.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "joints/Joint.h"

namespace {

class FixedJoint final : public Joint {
public:
    FixedJoint(Scene& scene, const NxFixedJointDesc& d) : Joint(scene, d) {
        add(std::make_unique<btFixedConstraint>(body(0), body(1), frameInBody(0), frameInBody(1)));
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxFixedJointDesc& desc) {
    return std::make_unique<FixedJoint>(scene, desc);
}
