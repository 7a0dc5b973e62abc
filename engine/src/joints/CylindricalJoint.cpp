// Cylindrical joint: side 1 slides along and turns about side 0's axis.
// Bullet's slider with both its travel and its rotation about X left free.
#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>

#include "joints/Joint.h"

namespace {

class CylindricalJoint final : public Joint {
public:
    CylindricalJoint(Scene& scene, const NxCylindricalJointDesc& d) : Joint(scene, d) {
        auto slider = std::make_unique<btSliderConstraint>(body(0), body(1), frameInBody(0), frameInBody(1), true);
        slider->setLowerLinLimit(1);  // lower > upper: free
        slider->setUpperLinLimit(-1);
        slider->setLowerAngLimit(1);
        slider->setUpperAngLimit(-1);
        add(std::move(slider));
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxCylindricalJointDesc& desc) {
    return std::make_unique<CylindricalJoint>(scene, desc);
}
