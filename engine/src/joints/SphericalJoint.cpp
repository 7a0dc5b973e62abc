// Spherical joint: the anchors meet; the bodies turn freely about them
// unless the twist limit (about the axis), the swing limit (a round cone
// about side 0's axis) or the springs say otherwise. LockedAxes holds the
// anchors; the limits and springs are rows of AngularControl (Bullet's
// cone-twist limit has no restitution and only a symmetric twist range).
#include "joints/AngularControl.h"
#include "joints/Joint.h"

namespace {

class SphericalJoint final : public Joint {
public:
    SphericalJoint(Scene& scene, const NxSphericalJointDesc& d)
        : Joint(scene, d), projection(d.projectionMode), projectionDistance(d.projectionDistance) {
        lock(LockedAxes::Anchor::Point, LockedAxes::Rotation::Free);
        AngularSettings s;
        s.twistLimit = (d.flags & NX_SJF_TWIST_LIMIT_ENABLED) != 0;
        s.twistRange = d.twistLimit;
        s.twistSpring = (d.flags & NX_SJF_TWIST_SPRING_ENABLED) != 0;
        s.twistSpringDesc = d.twistSpring;
        s.swingLimit = (d.flags & NX_SJF_SWING_LIMIT_ENABLED) != 0;
        s.swingCone = d.swingLimit;
        s.swingSpring = (d.flags & NX_SJF_SWING_SPRING_ENABLED) != 0;
        s.swingSpringDesc = d.swingSpring;
        if (s.twistLimit || s.twistSpring || s.swingLimit || s.swingSpring)
            add(std::make_unique<AngularControl>(*this, s));
    }

private:
    void upkeep() override {
        Joint::upkeep();
        if (projection == NX_JPM_POINT_MINDIST) projectAnchors(projectionDistance);
    }

    NxJointProjectionMode projection;
    btScalar projectionDistance;
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxSphericalJointDesc& desc) {
    return std::make_unique<SphericalJoint>(scene, desc);
}
