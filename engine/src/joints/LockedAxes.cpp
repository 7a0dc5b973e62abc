#include "joints/LockedAxes.h"

#include <cmath>

#include "joints/Joint.h"
#include "joints/Rows.h"

namespace {

bool Free(const btRigidBody& b) { return b.getInvMass() > 0 && !b.isKinematicObject(); }

// The pose a free body reaches in h seconds at its present velocity, as the
// integrator moves it (the centre in a straight line, the body turned
// exactly); other bodies stay where they are.
btTransform Predicted(const btRigidBody& b, btScalar h) {
    if (!Free(b)) return b.getWorldTransform();
    btTransform t;
    btTransformUtil::integrateTransform(b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity(), h, t);
    return t;
}

// The rotation vector (rad) of a unit quaternion, the short way round.
btVector3 RotationVector(btQuaternion q) {
    if (q.w() < 0) q = -q;
    const btVector3 v(q.x(), q.y(), q.z());
    const btScalar s = v.length();
    if (s < btScalar(1e-9)) return 2 * v;
    return v * (2 * std::atan2(s, q.w()) / s);
}

// A pose moved by `move` (m) and turned about its centre by the small
// rotation vector `turn` (rad).
btTransform Moved(const btTransform& t, const btVector3& move, const btVector3& turn) {
    btTransform out = t;
    out.setOrigin(t.getOrigin() + move);
    const btScalar angle = turn.length();
    if (angle > btScalar(1e-12)) {
        btQuaternion q = btQuaternion(turn / angle, angle) * t.getRotation();
        q.normalize();
        out.setRotation(q);
    }
    return out;
}

// One row's Jacobian: linear and angular parts on each body.
struct Jacobian {
    btVector3 linA, angA, linB, angB;

    // J.v, counting only free bodies' velocities (the others stay where
    // they are in Predicted as well).
    btScalar rate(const btRigidBody& a, const btRigidBody& b) const {
        btScalar v = 0;
        if (Free(a)) v += linA.dot(a.getLinearVelocity()) + angA.dot(a.getAngularVelocity());
        if (Free(b)) v += linB.dot(b.getLinearVelocity()) + angB.dot(b.getAngularVelocity());
        return v;
    }
};

}  // namespace

// What the rows measure at given poses: side 0's joint axes and the two
// errors as world vectors; a row's error is their component along its axis.
struct LockedAxes::Errors {
    btMatrix3x3 axes;  // side 0's joint frame in the world (columns X, Y, Z)
    btVector3 gap;     // side 1's anchor minus side 0's (m)
    btVector3 turn;    // the rotation the held rotations must undo (rad)
    btVector3 anchorB, centreA, centreB;
};

LockedAxes::LockedAxes(const Joint& j, Anchor a, Rotation r)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, j.body(0), j.body(1)), joint(j), anchor(a), rotation(r) {}

int LockedAxes::linearRows() const { return anchor == Anchor::Point ? 3 : anchor == Anchor::Line ? 2 : 1; }
int LockedAxes::angularRows() const { return rotation == Rotation::Free ? 0 : rotation == Rotation::Axis ? 2 : 3; }
int LockedAxes::linearAxis(int k) const { return anchor == Anchor::Line ? k + 1 : k; }
int LockedAxes::angularAxis(int k) const { return rotation == Rotation::Axis ? k + 1 : k; }

LockedAxes::Errors LockedAxes::errorsAt(const btTransform& poseA, const btTransform& poseB) const {
    const btTransform f0 = poseA * joint.frameInBody(0);
    const btTransform f1 = poseB * joint.frameInBody(1);
    Errors e;
    e.axes = f0.getBasis();
    e.anchorB = f1.getOrigin();
    e.gap = e.anchorB - f0.getOrigin();
    e.centreA = poseA.getOrigin();
    e.centreB = poseB.getOrigin();
    if (rotation == Rotation::Axis)
        e.turn = e.axes.getColumn(0).cross(f1.getBasis().getColumn(0));  // sin of the angle between the axes
    else if (rotation == Rotation::Frame)
        e.turn = RotationVector(f1.getRotation() * f0.getRotation().inverse());
    else
        e.turn.setZero();
    return e;
}

void LockedAxes::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = linearRows() + angularRows();
    info->nub = 0;
}

// Row r drives J.v towards -(erp C + s D) / h: C the error now, D what the
// straight-line integration would add to it beyond h J.v at the present
// velocities (the error at the predicted poses, less C, less h J.v). With
// s = 1 the error at the end of the sub-step is zero to first order in the
// change of velocity.
//
// Each row measures along side 0's axes as they will be at the end of the
// sub-step: the error D is measured there, and a row along the present axes
// would push a turning pair in the wrong direction (for two bodies going
// round each other at 100 rad/s, backwards along their path).
//
// s = a / sin a, with a the larger angle a free body turns in the sub-step.
// A centre going round at w on radius r is left with an inward speed
// v (1 - cos a) / a by s = 1, and at its next position, turned by a, its
// speed along the path is then v (cos a + (1 - cos a) sin a / a): short of
// v by a^4 / 24 (0.13 % a sub-step at 100 rad/s, half the speed in two
// seconds). The inward speed v tan(a / 2) that s = a / sin a leaves gives
// exactly v (cos a + tan(a / 2) sin a = 1); the centre then ends
// r (a tan(a / 2))^2 / 2 off its circle (3 mm at 100 rad/s on 1.17 m),
// which correctPositions takes back without touching the velocity.
void LockedAxes::getInfo2(btConstraintInfo2* info) {
    const btRigidBody& a = getRigidBodyA();
    const btRigidBody& b = getRigidBodyB();
    const btScalar h = 1 / info->fps;
    const Errors now = errorsAt(a.getWorldTransform(), b.getWorldTransform());
    const Errors next = errorsAt(Predicted(a, h), Predicted(b, h));

    btScalar angle = 0;  // rad per sub-step
    if (Free(a)) angle = btMax(angle, a.getAngularVelocity().length() * h);
    if (Free(b)) angle = btMax(angle, b.getAngularVelocity().length() * h);
    angle = btMin(angle, btScalar(1));  // the cap keeps it near 0.42 rad; a / sin a <= 1.19
    const btScalar scale = angle > btScalar(1e-4) ? angle / std::sin(angle) : 1;

    const btVector3 zero(0, 0, 0);
    const int linear = linearRows();
    for (int r = 0; r < linear + angularRows(); ++r) {
        Jacobian j;
        btScalar errorNow, errorNext;
        if (r < linear) {
            const btVector3 n = next.axes.getColumn(linearAxis(r));
            // Side 0's direction turns with side 0, so its part measures the
            // turn about side 1's anchor.
            j = {-n, -(now.anchorB - now.centreA).cross(n), n, (now.anchorB - now.centreB).cross(n)};
            errorNow = n.dot(now.gap);
            errorNext = n.dot(next.gap);
        } else {
            const btVector3 n = next.axes.getColumn(angularAxis(r - linear));
            j = {zero, -n, zero, n};
            errorNow = n.dot(now.turn);
            errorNext = n.dot(next.turn);
        }
        Row row(info, r);
        row.jacobian(j.linA, j.angA, j.linB, j.angB);
        const btScalar drift = errorNext - errorNow - h * j.rate(a, b);
        row.target(-(info->erp * errorNow + scale * drift) * info->fps, -SIMD_INFINITY, SIMD_INFINITY);
    }
}

void LockedAxes::correctPositions() {
    btRigidBody& a = const_cast<btRigidBody&>(getRigidBodyA());
    btRigidBody& b = const_cast<btRigidBody&>(getRigidBodyB());
    const bool freeA = Free(a) && a.isActive(), freeB = Free(b) && b.isActive();
    if (!freeA && !freeB) return;
    btTransform poseA = a.getWorldTransform(), poseB = b.getWorldTransform();
    const btScalar wA = freeA ? a.getInvMass() : 0, wB = freeB ? b.getInvMass() : 0;
    const btMatrix3x3 zeroInertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btMatrix3x3& iA = freeA ? a.getInvInertiaTensorWorld() : zeroInertia;
    const btMatrix3x3& iB = freeB ? b.getInvInertiaTensorWorld() : zeroInertia;

    // The anchor rows together, then (at the poses they leave) the
    // orientation rows together: each block solved exactly for its first-
    // order change, lambda = -K^-1 C with K = J M^-1 J^T.
    for (int block = 0; block < 2; ++block) {
        const int count = block == 0 ? linearRows() : angularRows();
        if (count == 0) continue;
        const Errors e = errorsAt(poseA, poseB);
        Jacobian j[3];
        btVector3 error(0, 0, 0);
        for (int k = 0; k < count; ++k) {
            if (block == 0) {
                const btVector3 n = e.axes.getColumn(linearAxis(k));
                j[k] = {-n, -(e.anchorB - e.centreA).cross(n), n, (e.anchorB - e.centreB).cross(n)};
                error[k] = n.dot(e.gap);
            } else {
                const btVector3 n = e.axes.getColumn(angularAxis(k));
                j[k] = {btVector3(0, 0, 0), -n, btVector3(0, 0, 0), n};
                error[k] = n.dot(e.turn);
            }
        }
        btMatrix3x3 K = btMatrix3x3::getIdentity();  // padded with the identity below `count`
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < count; ++c)
                K[r][c] = wA * j[r].linA.dot(j[c].linA) + j[r].angA.dot(iA * j[c].angA) +
                          wB * j[r].linB.dot(j[c].linB) + j[r].angB.dot(iB * j[c].angB);
        if (!(std::fabs(K.determinant()) > btScalar(1e-20))) continue;
        const btVector3 lambda = K.inverse() * -error;
        btVector3 moveA(0, 0, 0), turnA(0, 0, 0), moveB(0, 0, 0), turnB(0, 0, 0);
        for (int k = 0; k < count; ++k) {
            moveA += wA * lambda[k] * j[k].linA;
            turnA += iA * (lambda[k] * j[k].angA);
            moveB += wB * lambda[k] * j[k].linB;
            turnB += iB * (lambda[k] * j[k].angB);
        }
        if (freeA) poseA = Moved(poseA, moveA, turnA);
        if (freeB) poseB = Moved(poseB, moveB, turnB);
    }
    if (freeA) a.setCenterOfMassTransform(poseA);
    if (freeB) b.setCenterOfMassTransform(poseB);
}
