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
        const auto* correcting = dynamic_cast<const CorrectingRows*>(&constraint);

        const int a = bodies.indexOf(&constraint.getRigidBodyA());
        const int b = bodies.indexOf(&constraint.getRigidBodyB());
        const SolverBody& bodyA = bodies[a];
        const SolverBody& bodyB = bodies[b];
        jointed[size_t(a)] = jointed[size_t(b)] = 1;
        jointed[0] = 0;
        for (int i = 0; i < n; ++i) {
            const Written& w = written[size_t(i)];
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
            r.correction = correcting ? correcting->correction(i) : 0;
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
    for (Row& r : rows) r.target = r.rate(bodies), r.correction = 0;
}

bool JointRows::solve(SolverBodies& bodies, btScalar tolerance, bool yielding) {
    btScalar change = 0, largest = 0;
    for (int i = 0; i < size(); ++i) {
        const Row& r = rows[size_t(i)];
        const btScalar rate = r.rate(bodies);
        btScalar goal = r.target;
        if (yielding && r.correction != 0) {
            const btScalar held = r.target - r.correction;  // the target without the correction
            goal = btClamped(rate, btMin(r.target, held), btMax(r.target, held));
        }
        const btScalar total = btClamped(r.impulse + (goal - rate) * r.inverseK, r.lower, r.upper);
        const btScalar delta = total - r.impulse;
        applyImpulse(bodies, i, delta);
        change = btMax(change, btFabs(delta));
        largest = btMax(largest, btFabs(total));
    }
    return change <= tolerance * largest;
}

void JointRows::applyImpulse(SolverBodies& bodies, int i, btScalar delta) {
    Row& r = rows[size_t(i)];
    r.impulse += delta;
    r.push(bodies[r.a], bodies[r.b], delta);
}

btScalar JointRows::Coupling(const Row& r, const Row& s, const SolverBodies& bodies) {
    btScalar k = 0;
    const int rBody[2] = {r.a, r.b}, sBody[2] = {s.a, s.b};
    const btVector3* rLinear[2] = {&r.linearA, &r.linearB};
    const btVector3* rAngular[2] = {&r.angularA, &r.angularB};
    const btVector3* sLinear[2] = {&s.linearA, &s.linearB};
    const btVector3* sTurn[2] = {&s.turnA, &s.turnB};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (rBody[i] == sBody[j] && rBody[i] != 0)
                k += bodies[rBody[i]].inverseMass * rLinear[i]->dot(*sLinear[j]) + rAngular[i]->dot(*sTurn[j]);
    return k;
}

void JointRows::rowsTying(int a, int b, std::vector<int>& out) const {
    out.clear();
    for (int i = 0; i < size(); ++i) {
        const Row& r = rows[size_t(i)];
        if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) out.push_back(i);
    }
}
