#include "solver/ContactTie.h"

#include <algorithm>
#include <vector>

JointRows::Row NormalRow(int a, int b, const btVector3& normal, const btVector3& armA, const btVector3& armB,
                         const SolverBodies& bodies) {
    JointRows::Row r{};
    r.a = a;
    r.b = b;
    r.linearA = normal;
    r.angularA = armA.cross(normal);
    r.linearB = -normal;
    r.angularB = -armB.cross(normal);
    r.turnA = bodies[a].inverseInertia * r.angularA;
    r.turnB = bodies[b].inverseInertia * r.angularB;
    return r;
}

bool MakeContactTie(const JointRows::Row& normal, const JointRows& joints, const SolverBodies& bodies,
                    ContactTie& tie) {
    std::vector<int> rows;
    joints.rowsTying(normal.a, normal.b, rows);
    // A row whose impulse is fixed (both bounds equal: a spring worked out
    // in advance) cannot answer the point.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return !(joints[r].lower < joints[r].upper); }),
               rows.end());
    const int n = int(rows.size());
    if (n == 0 || n > ContactTie::kMostRows) return false;
    // K x = c: K the rows' J M^-1 J^T, c their coupling with the point. A
    // push of 1 on the point with the rows' impulses -x leaves their rates
    // as they were. Gauss-Jordan elimination with partial pivoting.
    btScalar K[ContactTie::kMostRows][ContactTie::kMostRows + 1];
    btScalar scale = 0;  // the largest diagonal entry, for the test of a singular K
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            K[r][c] = JointRows::Coupling(joints[rows[size_t(r)]], joints[rows[size_t(c)]], bodies);
        K[r][n] = JointRows::Coupling(joints[rows[size_t(r)]], normal, bodies);
        scale = btMax(scale, K[r][r]);
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (btFabs(K[r][c]) > btFabs(K[pivot][c])) pivot = r;
        if (!(btFabs(K[pivot][c]) > btScalar(1e-6) * scale)) return false;  // rows that repeat each other
        for (int k = 0; k <= n; ++k) std::swap(K[c][k], K[pivot][k]);
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const btScalar f = K[r][c] / K[c][c];
            for (int k = c; k <= n; ++k) K[r][k] -= f * K[c][k];
        }
    }
    const btScalar alone = JointRows::Coupling(normal, normal, bodies);  // 1/kg: the point's own inverse mass
    btScalar inverseMass = alone;
    tie.normal = normal;
    tie.count = n;
    for (int r = 0; r < n; ++r) {
        tie.row[r] = rows[size_t(r)];
        tie.share[r] = -K[r][n] / K[r][r];
        inverseMass += tie.share[r] * JointRows::Coupling(normal, joints[tie.row[r]], bodies);
    }
    // The rows only add to the mass the point meets. One they hold (almost)
    // fixed is left to the passes: its mass would be rounding.
    if (!(inverseMass > btScalar(1e-2) * alone)) return false;
    tie.normalMass = 1 / inverseMass;
    return true;
}

void ContactTie::push(const JointRows& joints, SolverBody& onA, SolverBody& onB, btScalar impulse) const {
    normal.push(onA, onB, impulse);
    for (int r = 0; r < count; ++r) {
        const JointRows::Row& rowr = joints[row[r]];
        if (rowr.a == normal.a)
            rowr.push(onA, onB, share[r] * impulse);
        else
            rowr.push(onB, onA, share[r] * impulse);
    }
}

bool ContactTie::holds(const JointRows& joints, btScalar impulse) const {
    for (int r = 0; r < count; ++r) {
        const JointRows::Row& rowr = joints[row[r]];
        const btScalar total = rowr.impulse + share[r] * impulse;
        if (total < rowr.lower || total > rowr.upper) return false;
    }
    return true;
}
