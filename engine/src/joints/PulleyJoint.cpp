// Pulley joint: each body hangs by a rope from a fixed point, the two ropes
// running over one wheel: |pulley0 - anchor0| + ratio * |pulley1 - anchor1|
// stays at `distance`. Bullet has no such constraint; this is one row of
// our own, an equality for a rigid pulley and a one-sided row (the rope can
// only pull) otherwise, and a second row for the motor. Like the locked
// axes of the other kinds (LockedAxes), the rope's row aims at its length
// at the end of the sub-step, and the joint position stage takes back what
// is left of a stretch. A standing error (a pulley built off its length) is
// the row's alone to take back, in the solve with the contacts and only as
// far as they allow: the position stage moves bodies without seeing them.
#include "bullet/BodyQueries.h"
#include "joints/Joint.h"
#include "joints/Rows.h"
#include "solver/JointRows.h"

namespace {

// The fastest a standing error in the rope's length is taken back (m/s): a
// pulley built half a metre off its length comes to it within a second
// instead of jerking its bodies.
constexpr btScalar kCorrectionSpeed = 1.0f;

class PulleyRope final : public btTypedConstraint, public CorrectingRows {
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
        const btScalar h = 1 / info->fps;
        const Rope now = ropeAt(b[0]->getWorldTransform(), b[1]->getWorldTransform());
        // The row measures d/dt (rope0 + ratio rope1).
        Row row(info, 0);
        row.jacobian(now.u[0], now.arm[0].cross(now.u[0]), ratio * now.u[1], ratio * now.arm[1].cross(now.u[1]));
        // Where each free body would be after the sub-step moving in a
        // straight line with its speed along its rope taken out (the row
        // sets that speed), and the angle its rope turns meanwhile.
        btTransform ahead[2];
        btScalar turnRate = 0, angle = 0;
        for (int i = 0; i < 2; ++i) {
            ahead[i] = b[i]->getWorldTransform();
            if (!IsFreeBody(*b[i])) continue;
            const btVector3 w = b[i]->getAngularVelocity();
            btVector3 v = b[i]->getLinearVelocity();
            v -= now.u[i] * now.u[i].dot(v);
            btTransformUtil::integrateTransform(b[i]->getWorldTransform(), v, w, h, ahead[i]);
            turnRate += (i ? ratio : 1) * now.u[i].dot(w.cross(now.arm[i]));
            if (now.rope[i] > 1e-6f) angle = btMax(angle, now.u[i].cross(v).length() * h / now.rope[i]);
        }
        // What that straight line adds to the length, taken out in full: it
        // is not an error yet. A body swinging round its pulley on a rope r
        // long, turning a rad in the sub-step, would end r (sqrt(1 + a^2) - 1)
        // out; it ends on its circle, and at its next position keeps its
        // speed along its path, if it leaves with the inward speed
        // r (1 - sqrt(1 - a^2)) / h, to which the row's first-order answer is
        // scaled.
        angle = btMin(angle, btScalar(1));
        const btScalar scale =
            angle > btScalar(1e-3) ? (1 - btSqrt(1 - angle * angle)) / (btSqrt(1 + angle * angle) - 1) : btScalar(1);
        const btScalar drift = scale * (ropeAt(ahead[0], ahead[1]).length - now.length - h * turnRate);
        const btScalar C = now.length - length;
        aim = btFabs(C) > kCorrectionSpeed * h ? C : 0;
        if (!rigid && C < 0) {
            aim = 0;
            correcting = 0;
            row.target(-(C + drift) * info->fps, -SIMD_INFINITY, 0);  // slack: may close the gap
        } else {
            // A length error is taken back at the scene's error-reduction
            // rate, but never faster than kCorrectionSpeed, and only as far as
            // the contacts allow (CorrectingRows).
            correcting = btClamped(-C * info->fps * info->erp * stiffness, -kCorrectionSpeed, kCorrectionSpeed);
            row.target(correcting - drift * info->fps, -SIMD_INFINITY, rigid ? SIMD_INFINITY : 0);
        }

        if (!motorOn) return;
        // The motor turns the wheel: it pulls rope 0 through at velTarget
        // (m/s, positive lengthens it); rope 1 follows through the row above.
        // Its strength is an acceleration of the rope's motion, whose mass
        // is m0 + ratio^2 m1 (kg).
        btScalar mass = 0;
        if (IsFreeBody(*b[0])) mass += 1 / b[0]->getInvMass();
        if (IsFreeBody(*b[1])) mass += ratio * ratio / b[1]->getInvMass();
        const btScalar most = motor.maxForce * mass / info->fps;
        const btScalar goal = btClamped(btScalar(motor.velTarget), btScalar(-1e4f), btScalar(1e4f));
        Row drive(info, 1);
        drive.jacobian(now.u[0], now.arm[0].cross(now.u[0]), btVector3(0, 0, 0), btVector3(0, 0, 0));
        if (!motor.freeSpin)
            drive.target(goal, -most, most);
        else if (goal >= 0)
            drive.target(goal, 0, most);
        else
            drive.target(goal, -most, 0);
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
    btScalar correction(int row) const override { return row == 0 ? correcting : 0; }

    // The joint's position pass: a stretched rope (or a rigid pulley off its
    // length) is brought back to its length, or to the standing error it
    // started the sub-step with (`aim`), by moving the free, awake bodies'
    // centres along their ropes, shared by inverse mass, by at most
    // kCorrectionSpeed h per pass. A standing error taken back here as well,
    // the light box of the machine's pulley, woken by the last domino
    // leaning on it, was moved down 8 mm a sub-step unseen by the contacts
    // and kept the domino 1 cm inside it.
    void correctPositions(btScalar h) {
        btRigidBody* b[2] = {const_cast<btRigidBody*>(&getRigidBodyA()), const_cast<btRigidBody*>(&getRigidBodyB())};
        btScalar w[2];
        for (int i = 0; i < 2; ++i) w[i] = IsFreeBody(*b[i]) && b[i]->isActive() ? b[i]->getInvMass() : 0;
        const btScalar k = w[0] + ratio * ratio * w[1];
        if (k <= 0) return;
        const Rope now = ropeAt(b[0]->getWorldTransform(), b[1]->getWorldTransform());
        const btScalar error = now.length - length;
        if (!rigid && error <= 0) return;
        const btScalar C = btClamped(error - btClamped(error, btMin(aim, btScalar(0)), btMax(aim, btScalar(0))),
                                     -kCorrectionSpeed * h, kCorrectionSpeed * h);
        if (C == 0) return;
        for (int i = 0; i < 2; ++i) {
            if (w[i] <= 0) continue;
            btTransform t = b[i]->getWorldTransform();
            t.setOrigin(t.getOrigin() - now.u[i] * ((i ? ratio : 1) * w[i] * C / k));
            b[i]->setCenterOfMassTransform(t);
        }
    }

private:
    // The two ropes at given poses of the bodies (centre-of-mass frames).
    struct Rope {
        btVector3 u[2];    // unit, from each pulley towards its anchor
        btVector3 arm[2];  // each anchor from its body's centre (m)
        btScalar rope[2];  // each rope's length (m)
        btScalar length;   // rope0 + ratio rope1 (m)
    };
    Rope ropeAt(const btTransform& pose0, const btTransform& pose1) const {
        const btTransform* pose[2] = {&pose0, &pose1};
        Rope r;
        for (int i = 0; i < 2; ++i) {
            const btVector3 p = *pose[i] * anchor[i];
            r.u[i] = p - pulley[i];
            r.rope[i] = r.u[i].length();
            // A body hanging right at its wheel pulls along the joint axis.
            r.u[i] = r.rope[i] > 1e-6f ? r.u[i] / r.rope[i] : hangDirection;
            r.arm[i] = p - pose[i]->getOrigin();
        }
        r.length = r.rope[0] + ratio * r.rope[1];
        return r;
    }

    btVector3 anchor[2];      // in each body's frame (m)
    btVector3 pulley[2];      // world (m)
    btVector3 hangDirection;  // world, unit
    btScalar length, ratio, stiffness;
    // The rope's error the position pass leaves (m): an error at the start
    // of the sub-step larger than the row takes back in one (a standing
    // error, the row's to take back), else 0; 0 for a slack rope.
    btScalar aim = 0;
    // The rope's row's correction of its error (m/s), as getInfo2 last wrote it.
    btScalar correcting = 0;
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
    void correctPositions(btScalar h) override { rope->correctPositions(h); }

    PulleyRope* rope;
};

}  // namespace

std::unique_ptr<Joint> Joint::createKind(Scene& scene, const NxPulleyJointDesc& desc) {
    return std::make_unique<PulleyJoint>(scene, desc);
}
