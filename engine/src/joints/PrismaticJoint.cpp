// Prismatic joint: side 1 slides along side 0's axis and does not turn
// relative to it: its anchor stays on side 0's axis line and the two frames
// keep their orientation.
#include "joints/Joint.h"

namespace {

class PrismaticJoint final : public Joint {
public:
    PrismaticJoint(Scene& scene, const NxPrismaticJointDesc& d) : Joint(scene, d) {
        lock(LockedAxes::Anchor::Line, LockedAxes::Rotation::Frame);
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPrismaticJointDesc& desc) {
    return std::make_unique<PrismaticJoint>(scene, desc);
}
