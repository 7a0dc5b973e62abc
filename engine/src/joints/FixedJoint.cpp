// Fixed joint: the two joint frames are held together in position and
// orientation.
#include "joints/Joint.h"

namespace {

class FixedJoint final : public Joint {
public:
    FixedJoint(Scene& scene, const NxFixedJointDesc& d) : Joint(scene, d) {
        lock(LockedAxes::Anchor::Point, LockedAxes::Rotation::Frame);
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxFixedJointDesc& desc) {
    return std::make_unique<FixedJoint>(scene, desc);
}
