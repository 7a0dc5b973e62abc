// Revolute joint: the anchors meet and the axes stay together; the bodies
// turn about the axis only. Bullet's hinge holds the five locked degrees of
// freedom (its limit and motor are not used); the limit pair, the spring and
// the motor are rows of our own (AngularControl), which give the limit its
// restitution and hardness, the spring implicit integration and the motor
// its free spin.
#include "joints/AngularControl.h"
#include "joints/Joint.h"

namespace {

// Bullet's hinge turns about its frame's Z axis: the joint frame with its
// axes renamed (X, Y, Z) -> (Z, X, Y).
btTransform HingeFrame(const btTransform& jointFrame) {
    return jointFrame * btTransform(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
}

class RevoluteJoint final : public Joint {
public:
    RevoluteJoint(Scene& scene, const NxRevoluteJointDesc& d)
        : Joint(scene, d), projection(d.projectionMode), projectionDistance(d.projectionDistance) {
        add(std::make_unique<btHingeConstraint>(body(0), body(1), HingeFrame(frameInBody(0)),
                                                HingeFrame(frameInBody(1)), false));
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
