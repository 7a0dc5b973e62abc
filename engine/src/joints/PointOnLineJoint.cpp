// Point-on-line joint: side 1's anchor stays on the line through side 0's
// anchor along side 0's axis; every rotation is free.
#include "joints/Joint.h"

namespace {

class PointOnLineJoint final : public Joint {
public:
    PointOnLineJoint(Scene& scene, const NxPointOnLineJointDesc& d) : Joint(scene, d) {
        lock(LockedAxes::Anchor::Line, LockedAxes::Rotation::Free);
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPointOnLineJointDesc& desc) {
    return std::make_unique<PointOnLineJoint>(scene, desc);
}
