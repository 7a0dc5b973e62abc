#include "PeerConstraints.h"

static void Set3(btScalar* row, const btVector3& v)
{
    row[0] = v.x();
    row[1] = v.y();
    row[2] = v.z();
}

PeerFreeSpinMotor::PeerFreeSpinMotor(btRigidBody& a, btRigidBody& b, const btVector3& axis, btScalar targetSpeed,
                                     btScalar torque)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), axisInA(axis), target(targetSpeed), maxTorque(torque)
{
}

void PeerFreeSpinMotor::getInfo1(btConstraintInfo1* info)
{
    info->m_numConstraintRows = 1;
    info->nub = 0;
}

void PeerFreeSpinMotor::getInfo2(btConstraintInfo2* info)
{
    const btVector3 axis = m_rbA.getWorldTransform().getBasis() * axisInA;
    Set3(info->m_J1angularAxis, -axis);
    Set3(info->m_J2angularAxis, axis);
    info->m_constraintError[0] = target;
    const btScalar maxImpulse = maxTorque / info->fps;  // N m s per sub-step
    info->m_lowerLimit[0] = target >= 0 ? 0 : -maxImpulse;
    info->m_upperLimit[0] = target >= 0 ? maxImpulse : 0;
}

PeerPulley::PeerPulley(btRigidBody& a, btRigidBody& b, const btVector3& pa, const btVector3& pb,
                       const btVector3& aa, const btVector3& ab, btScalar len, btScalar r)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
      pivotA(pa), pivotB(pb), anchorA(aa), anchorB(ab), length(len), ratio(r)
{
}

void PeerPulley::getInfo1(btConstraintInfo1* info)
{
    info->m_numConstraintRows = 1;
    info->nub = 0;
}

void PeerPulley::getInfo2(btConstraintInfo2* info)
{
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
