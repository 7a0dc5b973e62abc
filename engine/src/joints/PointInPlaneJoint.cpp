// Point-in-plane joint: side 1's anchor stays in the plane through side 0's
// anchor whose normal is side 0's axis; every rotation is free.
#include "joints/Joint.h"

namespace {

class PointInPlaneJoint final : public Joint {
public:
    PointInPlaneJoint(Scene& scene, const NxPointInPlaneJointDesc& d) : Joint(scene, d) {
        lock(LockedAxes::Anchor::Plane, LockedAxes::Rotation::Free);
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPointInPlaneJointDesc& desc) {
    return std::make_unique<PointInPlaneJoint>(scene, desc);
}
