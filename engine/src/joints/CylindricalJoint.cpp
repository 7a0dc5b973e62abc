// Cylindrical joint: side 1 slides along and turns about side 0's axis: its
// anchor stays on side 0's axis line and the two axes stay together.
#include "joints/Joint.h"

namespace {

class CylindricalJoint final : public Joint {
public:
    CylindricalJoint(Scene& scene, const NxCylindricalJointDesc& d) : Joint(scene, d) {
        lock(LockedAxes::Anchor::Line, LockedAxes::Rotation::Axis);
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxCylindricalJointDesc& desc) {
    return std::make_unique<CylindricalJoint>(scene, desc);
}
