// Writing one solver row of a constraint of our own. The solver drives
// J1lin.vA + J1ang.wA + J2lin.vB + J2ang.wB towards the row's target speed,
// with the accumulated impulse clamped to [lower, upper] (N s or N m s per
// sub-step).
#pragma once

#include "bullet/Convert.h"

class Row {
public:
    Row(btTypedConstraint::btConstraintInfo2* info, int index) : info(info), at(index * info->rowskip) {}

    // A rotation row: the rate (wB - wA).axis.
    void angular(const btVector3& axis) {
        put(info->m_J1angularAxis, -axis);
        put(info->m_J2angularAxis, axis);
    }
    // A general row; either body's part may be zero.
    void jacobian(const btVector3& linA, const btVector3& angA, const btVector3& linB, const btVector3& angB) {
        put(info->m_J1linearAxis, linA);
        put(info->m_J1angularAxis, angA);
        put(info->m_J2linearAxis, linB);
        put(info->m_J2angularAxis, angB);
    }
    void target(btScalar speed, btScalar lower, btScalar upper) {
        info->m_constraintError[at] = speed;
        info->m_lowerLimit[at] = lower;
        info->m_upperLimit[at] = upper;
    }
    // An implicit spring-damper on the row's coordinate C (error from the
    // rest value), stiffness k and damping c in the row's units, and K the
    // row's inverse effective mass J M^-1 J^T. The impulse is
    // -h (k (C + h v') + c v') with v' the rate at the end of the sub-step:
    // stable for any k and c. In Bullet's terms that is a target speed of
    // -k C / (h k + c) and a softness 1 / (h (h k + c)), which its solver
    // takes relative to K.
    void spring(btScalar C, btScalar k, btScalar c, btScalar K) {
        const btScalar h = 1 / info->fps;
        const btScalar hkc = h * k + c;
        target(-k * C / hkc, -SIMD_INFINITY, SIMD_INFINITY);
        info->cfm[at] = 1 / (h * hkc * K);
    }
    // A one-sided limit on a coordinate whose rate the row measures, with
    // `gap` >= 0 while the limit holds. Speculative: the body may close the
    // gap within this sub-step but not cross it. An overshoot is pushed back
    // at `hardness` times the scene's error reduction. An approach faster
    // than kBounceSpeed that would cross the limit leaves with `restitution`
    // of its speed.
    void limit(btScalar gap, btScalar rate, btScalar restitution, btScalar hardness) {
        constexpr btScalar kBounceSpeed = 0.1f;  // rad/s or m/s
        btScalar speed = gap >= 0 ? -gap * info->fps : -gap * info->fps * info->erp * hardness;
        if (restitution > 0 && rate < -kBounceSpeed && gap + rate / info->fps <= 0)
            speed = btMax(speed, -restitution * rate);
        target(speed, 0, SIMD_INFINITY);
    }

private:
    void put(btScalar* base, const btVector3& v) {
        base[at] = v.x();
        base[at + 1] = v.y();
        base[at + 2] = v.z();
    }
    btTypedConstraint::btConstraintInfo2* info;
    int at;
};

// The inverse effective mass of a rotation row about `axis` (1/(kg m^2)).
inline btScalar AngularInverseMass(const btRigidBody& a, const btRigidBody& b, const btVector3& axis) {
    return axis.dot(a.getInvInertiaTensorWorld() * axis) + axis.dot(b.getInvInertiaTensorWorld() * axis);
}
