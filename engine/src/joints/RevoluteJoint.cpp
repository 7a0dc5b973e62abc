// Revolute joint: the anchors meet and the axes stay together; the bodies
// turn about the axis only. LockedAxes holds the five locked degrees of
// freedom; the limit pair, the spring and the motor are rows of AngularControl,
// which give the limit its restitution and hardness, the spring implicit
// integration and the motor its free spin.
#include "joints/AngularControl.h"
#include "joints/Joint.h"

namespace {

class RevoluteJoint final : public Joint {
public:
    RevoluteJoint(Scene& scene, const NxRevoluteJointDesc& d)
        : Joint(scene, d), projection(d.projectionMode), projectionDistance(d.projectionDistance) {
        lock(LockedAxes::Anchor::Point, LockedAxes::Rotation::Axis);
        AngularSettings s;
        s.twistLimit = (d.flags & NX_RJF_LIMIT_ENABLED) != 0;
        s.twistRange = d.limit;
        s.twistSpring = (d.flags & NX_RJF_SPRING_ENABLED) != 0;
        s.twistSpringDesc = d.spring;
        s.motor = (d.flags & NX_RJF_MOTOR_ENABLED) != 0;
        s.motorDesc = d.motor;
        if (s.twistLimit || s.twistSpring || s.motor) {
            auto c = std::make_unique<AngularControl>(*this, s);
            control = c.get();
            add(std::move(c));
        }
    }

private:
    void upkeep() override {
        Joint::upkeep();
        if (control && control->driving()) keepAwake();
        if (projection == NX_JPM_POINT_MINDIST) projectAnchors(projectionDistance);
    }

    AngularControl* control = nullptr;
    NxJointProjectionMode projection;
    btScalar projectionDistance;
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxRevoluteJointDesc& desc) {
    return std::make_unique<RevoluteJoint>(scene, desc);
}
