#include "solver/JointRows.h"

namespace {

btVector3 Vector(const btScalar* v) { return btVector3(v[0], v[1], v[2]); }

}  // namespace

void JointRows::prepare(btAlignedObjectArray<btTypedConstraint*>& constraints, const SolverBodies& bodies, btScalar h,
                        btScalar erp) {
    rows.clear();
    jointed.assign(size_t(bodies.size()), 0);
    for (int c = 0; c < constraints.size(); ++c) {
        btTypedConstraint& constraint = *constraints[c];
        if (!constraint.isEnabled()) continue;
        btTypedConstraint::btConstraintInfo1 count;
        constraint.getInfo1(&count);
        const int n = count.m_numConstraintRows;
        if (n == 0) continue;
        written.assign(
            size_t(n),
            Written{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, -SIMD_INFINITY, SIMD_INFINITY});
        btTypedConstraint::btConstraintInfo2 info;
        info.fps = 1 / h;
        info.erp = erp;
        info.m_J1linearAxis = written[0].linearA;
        info.m_J1angularAxis = written[0].angularA;
        info.m_J2linearAxis = written[0].linearB;
        info.m_J2angularAxis = written[0].angularB;
        info.rowskip = int(sizeof(Written) / sizeof(btScalar));
        info.m_constraintError = &written[0].error;
        info.cfm = &written[0].cfm;
        info.m_lowerLimit = &written[0].lower;
        info.m_upperLimit = &written[0].upper;
        info.m_numIterations = 0;
        info.m_damping = 1;
        constraint.getInfo2(&info);

        const int a = bodies.indexOf(&constraint.getRigidBodyA());
        const int b = bodies.indexOf(&constraint.getRigidBodyB());
        const SolverBody& bodyA = bodies[a];
        const SolverBody& bodyB = bodies[b];
        jointed[size_t(a)] = jointed[size_t(b)] = 1;
        jointed[0] = 0;
        for (const Written& w : written) {
            Row r;
            r.a = a;
            r.b = b;
            r.linearA = Vector(w.linearA);
            r.angularA = Vector(w.angularA);
            r.linearB = Vector(w.linearB);
            r.angularB = Vector(w.angularB);
            r.turnA = bodyA.inverseInertia * r.angularA;
            r.turnB = bodyB.inverseInertia * r.angularB;
            const btScalar k = bodyA.inverseMass * r.linearA.length2() + r.angularA.dot(r.turnA) +
                               bodyB.inverseMass * r.linearB.length2() + r.angularB.dot(r.turnB);
            r.inverseK = k > SIMD_EPSILON ? 1 / k : 0;
            r.target = w.error;
            r.lower = w.lower;
            r.upper = w.upper;
            r.impulse = 0;
            rows.push_back(r);
        }
    }
}

btScalar JointRows::Row::rate(const SolverBodies& bodies) const {
    const SolverBody& bodyA = bodies[a];
    const SolverBody& bodyB = bodies[b];
    return linearA.dot(bodyA.linear) + angularA.dot(bodyA.angular) + linearB.dot(bodyB.linear) +
           angularB.dot(bodyB.angular);
}

void JointRows::holdRates(const SolverBodies& bodies) {
    for (Row& r : rows) r.target = r.rate(bodies);
}

bool JointRows::solve(SolverBodies& bodies, btScalar tolerance) {
    btScalar change = 0, largest = 0;
    for (Row& r : rows) {
        SolverBody& a = bodies[r.a];
        SolverBody& b = bodies[r.b];
        const btScalar rate = r.rate(bodies);
        const btScalar total = btClamped(r.impulse + (r.target - rate) * r.inverseK, r.lower, r.upper);
        const btScalar delta = total - r.impulse;
        r.impulse = total;
        change = btMax(change, btFabs(delta));
        largest = btMax(largest, btFabs(total));
        a.linear += r.linearA * (a.inverseMass * delta);
        a.angular += r.turnA * delta;
        b.linear += r.linearB * (b.inverseMass * delta);
        b.angular += r.turnB * delta;
    }
    return change <= tolerance * largest;
}
