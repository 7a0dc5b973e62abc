// Prismatic joint: side 1 slides along side 0's axis and does not turn
// relative to it. Bullet's slider slides along its frame's X axis, which is
// the joint axis; by default its travel is free and its rotation locked.
#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>

#include "joints/Joint.h"

namespace {

class PrismaticJoint final : public Joint {
public:
    PrismaticJoint(Scene& scene, const NxPrismaticJointDesc& d) : Joint(scene, d) {
        auto slider = std::make_unique<btSliderConstraint>(body(0), body(1), frameInBody(0), frameInBody(1), true);
        slider->setLowerLinLimit(1);  // lower > upper: free travel
        slider->setUpperLinLimit(-1);
        slider->setLowerAngLimit(0);  // no rotation about the axis
        slider->setUpperAngLimit(0);
        add(std::move(slider));
    }
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPrismaticJointDesc& desc) {
    return std::make_unique<PrismaticJoint>(scene, desc);
}
