// Pulley joint: each body hangs by a rope from a fixed point, the two ropes
// running over one wheel: |pulley0 - anchor0| + ratio * |pulley1 - anchor1|
// stays at `distance`. Bullet has no such constraint; this is one row of
// our own, an equality for a rigid pulley and a one-sided row (the rope can
// only pull) otherwise, and a second row for the motor.
#include "joints/Joint.h"
#include "joints/Rows.h"

namespace {

constexpr btScalar kCorrectionSpeed = 1.0f;  // m/s

bool Free(const btRigidBody& b) { return b.getInvMass() > 0 && !b.isKinematicObject(); }

class PulleyRope final : public btTypedConstraint {
public:
    PulleyRope(const Joint& joint, const NxPulleyJointDesc& d)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, joint.body(0), joint.body(1)),
          anchor{joint.frameInBody(0).getOrigin(), joint.frameInBody(1).getOrigin()},
          pulley{ToBt(d.pulley[0]), ToBt(d.pulley[1])},
          hangDirection(joint.worldFrame(0).getBasis().getColumn(0)),
          length(d.distance),
          ratio(d.ratio),
          stiffness(d.stiffness),
          rigid((d.flags & NX_PJF_IS_RIGID) != 0),
          motorOn((d.flags & NX_PJF_MOTOR_ENABLED) != 0),
          motor(d.motor) {}

    bool driving() const { return motorOn && motor.maxForce > 0 && motor.velTarget != 0; }

    void getInfo1(btConstraintInfo1* info) override {
        info->m_numConstraintRows = motorOn ? 2 : 1;
        info->nub = 0;
    }

    void getInfo2(btConstraintInfo2* info) override {
        const btRigidBody* b[2] = {&getRigidBodyA(), &getRigidBodyB()};
        btVector3 u[2], arm[2];
        btScalar rope[2];
        for (int i = 0; i < 2; ++i) {
            const btVector3 p = b[i]->getWorldTransform() * anchor[i];
            u[i] = p - pulley[i];
            rope[i] = u[i].length();
            // A body hanging right at its wheel pulls along the joint axis.
            u[i] = rope[i] > 1e-6f ? u[i] / rope[i] : hangDirection;
            arm[i] = p - b[i]->getCenterOfMassPosition();
        }
        // The row measures d/dt (rope0 + ratio rope1).
        Row row(info, 0);
        row.jacobian(u[0], arm[0].cross(u[0]), ratio * u[1], ratio * arm[1].cross(u[1]));
        const btScalar C = rope[0] + ratio * rope[1] - length;
        if (!rigid && C < 0)
            row.target(-C * info->fps, -SIMD_INFINITY, 0);  // slack: may close the gap
        else {
            // A length error is taken back at the scene's error-reduction
            // rate, but never faster than kCorrectionSpeed: a pulley built
            // half a metre off its length comes to it within a second
            // instead of jerking its bodies.
            const btScalar correction =
                btClamped(-C * info->fps * info->erp * stiffness, -kCorrectionSpeed, kCorrectionSpeed);
            row.target(correction, -SIMD_INFINITY, rigid ? SIMD_INFINITY : 0);
        }

        if (!motorOn) return;
        // The motor turns the wheel: it pulls rope 0 through at velTarget
        // (m/s, positive lengthens it); rope 1 follows through the row above.
        // Its strength is an acceleration of the rope's motion, whose mass
        // is m0 + ratio^2 m1 (kg).
        btScalar mass = 0;
        if (Free(*b[0])) mass += 1 / b[0]->getInvMass();
        if (Free(*b[1])) mass += ratio * ratio / b[1]->getInvMass();
        const btScalar most = motor.maxForce * mass / info->fps;
        const btScalar goal = btClamped(btScalar(motor.velTarget), btScalar(-1e4f), btScalar(1e4f));
        Row drive(info, 1);
        drive.jacobian(u[0], arm[0].cross(u[0]), btVector3(0, 0, 0), btVector3(0, 0, 0));
        if (!motor.freeSpin)
            drive.target(goal, -most, most);
        else if (goal >= 0)
            drive.target(goal, 0, most);
        else
            drive.target(goal, -most, 0);
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 anchor[2];      // in each body's frame (m)
    btVector3 pulley[2];      // world (m)
    btVector3 hangDirection;  // world, unit
    btScalar length, ratio, stiffness;
    bool rigid, motorOn;
    NxMotorDesc motor;
};

class PulleyJoint final : public Joint {
public:
    PulleyJoint(Scene& scene, const NxPulleyJointDesc& d) : Joint(scene, d) {
        auto r = std::make_unique<PulleyRope>(*this, d);
        rope = r.get();
        add(std::move(r));
    }

private:
    void upkeep() override {
        Joint::upkeep();
        if (rope->driving()) keepAwake();
    }

    PulleyRope* rope;
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPulleyJointDesc& desc) {
    return std::make_unique<PulleyJoint>(scene, desc);
}
