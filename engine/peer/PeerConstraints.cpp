#include "PeerConstraints.h"

static void Set3(btScalar* row, const btVector3& v) {
    row[0] = v.x();
    row[1] = v.y();
    row[2] = v.z();
}

// Inertia (kg m^2) of a body about the world axis through `anchor`;
// infinite for a body that cannot turn.
static btScalar InertiaAbout(const btRigidBody& b, const btVector3& axis, const btVector3& anchor) {
    if (b.getInvMass() <= 0 || b.isKinematicObject()) return SIMD_INFINITY;
    const btVector3 local = b.getWorldTransform().getBasis().transpose() * axis;
    const btVector3& inv = b.getInvInertiaDiagLocal();
    btScalar own = 0;
    for (int k = 0; k < 3; ++k)
        if (inv[k] > 0) own += local[k] * local[k] / inv[k];
    btVector3 arm = b.getCenterOfMassPosition() - anchor;
    arm -= axis * axis.dot(arm);
    return own + arm.length2() / b.getInvMass();
}

PeerFreeSpinMotor::PeerFreeSpinMotor(btRigidBody& a, btRigidBody& b, const btVector3& anchor, const btVector3& axis,
                                     btScalar targetSpeed, btScalar acceleration)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
      anchorInA(anchor),
      axisInA(axis),
      target(targetSpeed),
      maxAcceleration(acceleration) {}

void PeerFreeSpinMotor::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = 1;
    info->nub = 0;
}

void PeerFreeSpinMotor::getInfo2(btConstraintInfo2* info) {
    const btVector3 axis = m_rbA.getWorldTransform().getBasis() * axisInA;
    const btVector3 anchor = m_rbA.getWorldTransform() * anchorInA;
    const btScalar ia = InertiaAbout(m_rbA, axis, anchor), ib = InertiaAbout(m_rbB, axis, anchor);
    const btScalar inertia = ia == SIMD_INFINITY   ? (ib == SIMD_INFINITY ? 0 : ib)
                             : ib == SIMD_INFINITY ? ia
                                                   : ia * ib / (ia + ib);
    Set3(info->m_J1angularAxis, -axis);
    Set3(info->m_J2angularAxis, axis);
    info->m_constraintError[0] = target;
    const btScalar maxImpulse = maxAcceleration * inertia / info->fps;  // N m s per sub-step
    info->m_lowerLimit[0] = target >= 0 ? 0 : -maxImpulse;
    info->m_upperLimit[0] = target >= 0 ? maxImpulse : 0;
}

PeerPulley::PeerPulley(btRigidBody& a, btRigidBody& b, const btVector3& pa, const btVector3& pb, const btVector3& aa,
                       const btVector3& ab, btScalar len, btScalar r)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
      pivotA(pa),
      pivotB(pb),
      anchorA(aa),
      anchorB(ab),
      length(len),
      ratio(r) {}

void PeerPulley::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = 1;
    info->nub = 0;
}

void PeerPulley::getInfo2(btConstraintInfo2* info) {
    const btVector3 pa = m_rbA.getWorldTransform() * pivotA;
    const btVector3 pb = m_rbB.getWorldTransform() * pivotB;
    btVector3 ua = pa - anchorA, ub = pb - anchorB;
    const btScalar la = ua.length(), lb = ub.length();
    if (la > SIMD_EPSILON) ua /= la;
    if (lb > SIMD_EPSILON) ub /= lb;
    const btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
    Set3(info->m_J1linearAxis, ua);
    Set3(info->m_J1angularAxis, ra.cross(ua));
    Set3(info->m_J2linearAxis, ratio * ub);
    Set3(info->m_J2angularAxis, ratio * rb.cross(ub));
    info->m_constraintError[0] = -info->erp * info->fps * (la + ratio * lb - length);
}
