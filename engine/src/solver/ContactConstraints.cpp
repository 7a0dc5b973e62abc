#include "solver/ContactConstraints.h"

#include <algorithm>

#include "bullet/BodyQueries.h"
#include "step/Thresholds.h"

namespace {

// The push-out's spring: 30 Hz, heavily damped (Box2D v3's defaults, at most
// a quarter of the sub-step rate), twice as stiff against a body that cannot
// move, whose side gives nothing.
constexpr btScalar kContactHertz = 30;
constexpr btScalar kContactDampingRatio = 10;
// An overlap deeper than kDeepOverlap (m) also loses kDeepShare of what lies
// beyond it each sub-step: a body created half inside another (the thrown
// sphere, half in the ground) comes out within a few frames, where the
// spring alone would take a second; shallow overlaps are the spring's.
constexpr btScalar kDeepOverlap = 0.005f;
constexpr btScalar kDeepShare = 0.2f;
// The fastest an overlap is pushed out (m/s).
constexpr btScalar kMaxPushout = 20;
// Sweeps over the pairs that may bounce: an impact passes one pair further
// along a row of touching bodies each sweep (at least), so a row of n
// bodies needs n - 1.
constexpr int kBounceSweeps = 16;
// Passes over one pair's points to find the impulses that stop it: enough
// for the four points of a box landing flat to share its weight.
constexpr int kStopPasses = 16;
// Passes over one pair's points with its lower body held (shock
// propagation), until no point's velocity relative to the other body
// changes by more than kUpwardSpeedTolerance (m/s) in a pass: one for a
// ball, a few for a box. The test is on the velocities, not the impulses:
// four corners in one plane can carry a load in more ways than one (more at
// two opposite corners and less at the other two moves nothing), and where
// their push-out targets differ by rounding the impulses drift that way pass
// after pass while the motion stays put. Measured on the impulses, the
// standing dominoes never converged: 1923 of the 13790 pair solves of the
// machine's first 90 frames took all 32 passes (8 now, and 26 181 passes in
// all instead of 87 673).
constexpr int kMostUpwardPasses = 32;
constexpr btScalar kUpwardSpeedTolerance = 1e-5f;

btScalar InverseMassAlong(const SolverBody& body, const btVector3& arm, const btVector3& direction) {
    const btVector3 turn = arm.cross(direction);
    return body.inverseMass + turn.dot(body.inverseInertia * turn);
}

btScalar Inverted(btScalar k) { return k > 0 ? 1 / k : 0; }

// A point's friction impulse is kept between sub-steps in the manifold
// point, as two components across the normal in the basis btPlaneSpace1
// makes of it (N s): the point's own tangents follow its slip and change
// from sub-step to sub-step; this basis follows only the normal.
void StoreFriction(btManifoldPoint& cp, const btVector3& impulse) {
    btVector3 u, v;
    btPlaneSpace1(cp.m_normalWorldOnB, u, v);
    cp.m_appliedImpulseLateral1 = impulse.dot(u);
    cp.m_appliedImpulseLateral2 = impulse.dot(v);
}

// The friction impulse (N s) the point carried from the last solve, across
// its normal now and within the cone of the normal impulse it carried.
btVector3 CarriedFriction(const btManifoldPoint& cp, const btVector3& normal, btScalar friction) {
    btVector3 u, v;
    btPlaneSpace1(normal, u, v);
    btVector3 impulse = u * cp.m_appliedImpulseLateral1 + v * cp.m_appliedImpulseLateral2;
    const btScalar most = friction * cp.m_appliedImpulse;
    if (impulse.length2() > most * most) impulse *= most / impulse.length();
    return impulse;
}

}  // namespace

Softness MakeSoftness(btScalar hertz, btScalar dampingRatio, btScalar h) {
    const btScalar omega = 2 * SIMD_PI * hertz;
    const btScalar a1 = 2 * dampingRatio + h * omega;
    const btScalar a2 = h * omega * a1;
    return {omega / a1, a2 / (1 + a2)};
}

void ContactConstraints::prepare(btDispatcher& dispatcher, const SolverBodies& bodies, btScalar step,
                                 const btVector3& up) {
    h = step;
    inverseH = 1 / h;
    const btScalar hertz = btMin(kContactHertz, btScalar(0.25) * inverseH);
    contactSoftness = MakeSoftness(hertz, kContactDampingRatio, h);
    staticSoftness = MakeSoftness(2 * hertz, kContactDampingRatio, h);
    points.clear();
    pairs.clear();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        if (manifold->getNumContacts() == 0 || !SolvedPair(dispatcher, objectA, objectB)) continue;
        const int a = bodies.indexOf(objectA), b = bodies.indexOf(objectB);
        const SolverBody& bodyA = bodies[a];
        const SolverBody& bodyB = bodies[b];
        const btVector3& centreA = objectA->getWorldTransform().getOrigin();
        const btVector3& centreB = objectB->getWorldTransform().getOrigin();
        Pair pair{int(points.size()), 0, 0};
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            btManifoldPoint& cp = manifold->getContactPoint(i);
            if (cp.getDistance() > manifold->getContactProcessingThreshold()) continue;
            Point p;
            p.a = a;
            p.b = b;
            p.source = &cp;
            p.armA = cp.getPositionWorldOnA() - centreA;
            p.armB = cp.getPositionWorldOnB() - centreB;
            p.normal = cp.m_normalWorldOnB;
            p.separation = cp.getDistance();
            p.againstStatic = bodyA.inverseMass == 0 || bodyB.inverseMass == 0;
            p.friction = cp.m_combinedFriction;
            p.normalMass =
                Inverted(InverseMassAlong(bodyA, p.armA, p.normal) + InverseMassAlong(bodyB, p.armB, p.normal));
            // Friction along the slip, when there is one, and across it.
            const btVector3 relative = bodyA.velocityAt(p.armA) - bodyB.velocityAt(p.armB);
            const btVector3 slip = relative - p.normal * relative.dot(p.normal);
            if (slip.length2() > SIMD_EPSILON) {
                p.tangent[0] = slip.normalized();
                p.tangent[1] = p.normal.cross(p.tangent[0]);
            } else {
                btPlaneSpace1(p.normal, p.tangent[0], p.tangent[1]);
            }
            const btVector3 carried = p.againstStatic ? CarriedFriction(cp, p.normal, p.friction) : btVector3(0, 0, 0);
            for (int k = 0; k < 2; ++k) {
                p.tangentMass[k] = Inverted(InverseMassAlong(bodyA, p.armA, p.tangent[k]) +
                                            InverseMassAlong(bodyB, p.armB, p.tangent[k]));
                p.tangentImpulse[k] = carried.dot(p.tangent[k]);
            }
            p.normalImpulse = cp.m_appliedImpulse;
            p.upwardShare = 0;
            points.push_back(p);
            pair.restitution += cp.m_combinedRestitution;
            ++pair.count;
        }
        if (pair.count == 0) continue;
        pair.restitution /= btScalar(pair.count);
        pairs.push_back(pair);
    }
    besideJoints.clear();
    tieOf.assign(points.size(), -1);
    ties.clear();
    rankUpwards(bodies, up);
}

// Each body's level: 0 for a body that cannot move, then the fewest contacts
// to one (breadth first). A pair between two levels rests the higher body
// on the lower one where it lies above it: the normal from the lower body
// to the higher points up, against gravity. Levels count contacts, not
// height, and in a pile a sphere of a higher level often lies beside or
// below one of a lower level, pressed by it; held there, the lower one gave
// its push and took none back, and a pile of 4000 spheres boiled (499 J at
// 10 s, spheres at 4 m/s; 14 J with the higher body above). Without gravity
// every pair between two levels takes part.
void ContactConstraints::rankUpwards(const SolverBodies& bodies, const btVector3& up) {
    constexpr int kUnreached = 1 << 30;
    level.assign(size_t(bodies.size()), kUnreached);
    for (int i = 0; i < bodies.size(); ++i)
        if (bodies[i].inverseMass == 0) level[size_t(i)] = 0;
    // The pairs' two bodies side by side: the rounds read nothing else.
    ends.clear();
    for (const Pair& pair : pairs) ends.push_back({points[size_t(pair.first)].a, points[size_t(pair.first)].b});
    for (int round = 0;; ++round) {
        bool reached = false;
        for (const auto& [a, b] : ends) {
            int& la = level[size_t(a)];
            int& lb = level[size_t(b)];
            if (la == round && lb > round + 1) lb = round + 1, reached = true;
            if (lb == round && la > round + 1) la = round + 1, reached = true;
        }
        if (!reached) break;
    }
    // The pairs with a lower side, by the lower side's level (stable: pairs
    // of one level keep the manifolds' order).
    ranked.clear();
    for (const Pair& pair : pairs) {
        const int la = level[size_t(points[size_t(pair.first)].a)];
        const int lb = level[size_t(points[size_t(pair.first)].b)];
        int lower = la < lb ? 0 : lb < la ? 1 : -1;
        // The normal points from b to a: up from b when b is the lower.
        const btScalar rise = points[size_t(pair.first)].normal.dot(up);
        if (lower >= 0 && !up.isZero() && (lower == 1 ? rise : -rise) <= 0) lower = -1;
        for (int i = pair.first; i < pair.first + pair.count; ++i) {
            Point& p = points[size_t(i)];
            p.lower = lower;
            if (lower < 0) continue;
            // The held body adds nothing to what a push meets.
            const bool aMoves = lower == 1;
            const SolverBody& moving = aMoves ? bodies[p.a] : bodies[p.b];
            const btVector3& arm = aMoves ? p.armA : p.armB;
            p.upwardNormalMass = Inverted(InverseMassAlong(moving, arm, p.normal));
            for (int k = 0; k < 2; ++k) p.upwardTangentMass[k] = Inverted(InverseMassAlong(moving, arm, p.tangent[k]));
        }
        if (lower >= 0) ranked.push_back({std::min(la, lb), pair});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    upwardPairs.clear();
    for (const auto& [lowerLevel, pair] : ranked) upwardPairs.push_back(pair);
}

void ContactConstraints::bounce(SolverBodies& bodies, const JointRows& joints) {
    std::vector<btScalar> stop;  // per point of a pair: the impulse that stops it (N s)
    for (int sweep = 0; sweep < kBounceSweeps; ++sweep) {
        bool bounced = false;
        for (const Pair& pair : pairs) {
            if (pair.restitution <= 0) continue;
            SolverBody& a = bodies[points[size_t(pair.first)].a];
            SolverBody& b = bodies[points[size_t(pair.first)].b];
            btScalar fastest = 0;  // the fastest approach of a point (m/s, negative)
            for (int i = pair.first; i < pair.first + pair.count; ++i) {
                const Point& p = points[size_t(i)];
                fastest = btMin(fastest, (a.velocityAt(p.armA) - b.velocityAt(p.armB)).dot(p.normal));
            }
            if (fastest > -kBounceSpeed) continue;
            // The impulses that would stop the pair where it meets, found
            // on copies of the two bodies: its points that touch or close
            // within the sub-step, solved together to convergence. The
            // points of a tied pair meet the mass of the whole jointed
            // system, and their rows pull with them (rows only pull one
            // way: where a push would need the other, the pair is solved
            // alone).
            bool tied = true;
            for (int i = pair.first; i < pair.first + pair.count && tied; ++i)
                tied = tieOf[size_t(i)] >= 0 && ties[size_t(tieOf[size_t(i)])].holds(joints, 1);
            const auto push = [&](int i, SolverBody& onA, SolverBody& onB, btScalar impulse) {
                const Point& p = points[size_t(i)];
                if (tied) {
                    ties[size_t(tieOf[size_t(i)])].push(joints, onA, onB, impulse);
                } else {
                    onA.applyImpulse(p.normal * impulse, p.armA);
                    onB.applyImpulse(p.normal * -impulse, p.armB);
                }
            };
            SolverBody stoppedA = a, stoppedB = b;
            stop.assign(size_t(pair.count), 0);
            btScalar approach = 0, total = 0;  // the push's approach speed, weighted by its impulses
            for (int pass = 0; pass < kStopPasses; ++pass) {
                for (int i = 0; i < pair.count; ++i) {
                    const Point& p = points[size_t(pair.first + i)];
                    const btScalar vn = (stoppedA.velocityAt(p.armA) - stoppedB.velocityAt(p.armB)).dot(p.normal);
                    if (pass == 0 && p.separation + btMin(vn, btScalar(0)) * h > 0) {
                        stop[size_t(i)] = -1;  // apart at the sub-step's end: not part of the meeting
                        continue;
                    }
                    if (stop[size_t(i)] < 0) continue;
                    const btScalar mass = tied ? ties[size_t(tieOf[size_t(pair.first + i)])].normalMass : p.normalMass;
                    const btScalar impulse = btMax(stop[size_t(i)] - mass * vn, btScalar(0)) - stop[size_t(i)];
                    stop[size_t(i)] += impulse;
                    push(pair.first + i, stoppedA, stoppedB, impulse);
                }
            }
            for (int i = 0; i < pair.count; ++i) {
                if (stop[size_t(i)] <= 0) continue;
                const Point& p = points[size_t(pair.first + i)];
                approach += stop[size_t(i)] * (a.velocityAt(p.armA) - b.velocityAt(p.armB)).dot(p.normal);
                total += stop[size_t(i)];
            }
            if (!(total > 0) || approach > -kBounceSpeed * total) continue;
            // The stopping impulses scaled by 1 + e leave each point at e
            // times the speed it met with.
            for (int i = 0; i < pair.count; ++i) {
                if (stop[size_t(i)] <= 0) continue;
                push(pair.first + i, a, b, (1 + pair.restitution) * stop[size_t(i)]);
            }
            bounced = true;
        }
        if (!bounced) break;
    }
}

void ContactConstraints::updateGaps(const SolverBodies& bodies) {
    for (Point& p : points)
        p.gap = p.separation + (bodies[p.a].pointMove(p.armA) - bodies[p.b].pointMove(p.armB)).dot(p.normal);
}

void ContactConstraints::updateTurns(const SolverBodies& bodies) {
    for (Point& p : points) {
        const btMatrix3x3& inverseA = bodies[p.a].inverseInertia;
        const btMatrix3x3& inverseB = bodies[p.b].inverseInertia;
        const btVector3* directions[3] = {&p.normal, &p.tangent[0], &p.tangent[1]};
        for (int k = 0; k < 3; ++k) {
            p.turnA[k] = inverseA * p.armA.cross(*directions[k]);
            p.turnB[k] = inverseB * p.armB.cross(*directions[k]);
        }
    }
}

void ContactConstraints::warmStart(SolverBodies& bodies) const {
    for (const Point& p : points) {
        bodies[p.a].applyImpulse(p.normal * p.normalImpulse, p.armA);
        bodies[p.b].applyImpulse(p.normal * -p.normalImpulse, p.armB);
        const btVector3 friction = p.frictionImpulse();
        bodies[p.a].applyImpulse(friction, p.armA);
        bodies[p.b].applyImpulse(-friction, p.armB);
    }
}

void ContactConstraints::solve(SolverBodies& bodies, bool useBias) {
    for (Point& p : points) solvePoint(bodies, p, useBias, false);
}

void ContactConstraints::selectBesideJoints(const JointRows& joints, const SolverBodies& bodies) {
    const std::vector<char>& jointed = joints.jointedBodies();
    for (int i = 0; i < int(points.size()); ++i) {
        const Point& p = points[size_t(i)];
        if (p.againstStatic || !(jointed[size_t(p.a)] || jointed[size_t(p.b)])) continue;
        besideJoints.push_back(i);
        ContactTie tie;
        if (!MakeContactTie(NormalRow(p.a, p.b, p.normal, p.armA, p.armB, bodies), joints, bodies, tie)) continue;
        tieOf[size_t(i)] = int(ties.size());
        ties.push_back(tie);
    }
}

void ContactConstraints::solveBesideJoints(SolverBodies& bodies, JointRows& joints, bool useBias) {
    for (int i : besideJoints)
        if (tieOf[size_t(i)] < 0) solvePoint(bodies, points[size_t(i)], useBias, false);
    if (ties.empty()) return;
    // The tied points to convergence: the joints' passes that follow stop as
    // soon as the rows settle, which with the points tied they do at once.
    for (int pass = 0; pass < kMostUpwardPasses; ++pass) {
        btScalar change = 0;  // m/s: the largest change of a point's normal speed in the pass
        for (int i : besideJoints) {
            if (tieOf[size_t(i)] < 0) continue;
            Point& p = points[size_t(i)];
            const ContactTie& tie = ties[size_t(tieOf[size_t(i)])];
            const btScalar before = p.normalImpulse;
            solvePoint(bodies, p, useBias, false, &tie, &joints);
            change = btMax(change, btFabs(p.normalImpulse - before) / tie.normalMass);
        }
        if (change <= kUpwardSpeedTolerance) break;
    }
}

void ContactConstraints::solveUpwards(SolverBodies& bodies, bool useBias) {
    for (Point& p : points) p.upwardNormalImpulse = p.upwardTangentImpulse[0] = p.upwardTangentImpulse[1] = 0;
    for (const Pair& pair : upwardPairs) {
        const SolverBody& a = bodies[points[size_t(pair.first)].a];
        const SolverBody& b = bodies[points[size_t(pair.first)].b];
        for (int pass = 0; pass < kMostUpwardPasses; ++pass) {
            // The two bodies' velocities before the pass (m/s, rad/s).
            const btVector3 linearA = a.linear, angularA = a.angular, linearB = b.linear, angularB = b.angular;
            for (int i = pair.first; i < pair.first + pair.count; ++i)
                solvePoint(bodies, points[size_t(i)], useBias, true);
            btScalar change2 = 0;  // (m/s)^2: the largest change of a point's relative velocity
            for (int i = pair.first; i < pair.first + pair.count; ++i) {
                const Point& p = points[size_t(i)];
                const btVector3 now = a.velocityAt(p.armA) - b.velocityAt(p.armB);
                const btVector3 start =
                    PointVelocity(linearA, angularA, p.armA) - PointVelocity(linearB, angularB, p.armB);
                change2 = btMax(change2, (now - start).length2());
            }
            if (change2 <= kUpwardSpeedTolerance * kUpwardSpeedTolerance) break;
        }
        for (int i = pair.first; i < pair.first + pair.count; ++i) {
            Point& p = points[size_t(i)];
            p.normalImpulse += p.upwardNormalImpulse;
            p.upwardShare += p.upwardNormalImpulse;
            for (int k = 0; k < 2; ++k) p.tangentImpulse[k] += p.upwardTangentImpulse[k];
        }
    }
}

// One point, in the passes over every point or, `upwards`, with its lower
// body held: then its impulses add to the point's own within the same
// bounds but are kept apart, and only the upper body takes them.
void ContactConstraints::solvePoint(SolverBodies& bodies, Point& p, bool useBias, bool upwards, const ContactTie* tie,
                                    JointRows* joints) {
    SolverBody& a = bodies[p.a];
    SolverBody& b = bodies[p.b];
    const bool moveA = !(upwards && p.lower == 0), moveB = !(upwards && p.lower == 1);
    const btScalar normalMass = upwards ? p.upwardNormalMass : p.normalMass;
    const btScalar* tangentMass = upwards ? p.upwardTangentMass : p.tangentMass;
    btScalar& normalImpulse = upwards ? p.upwardNormalImpulse : p.normalImpulse;
    btScalar* tangentImpulse = upwards ? p.upwardTangentImpulse : p.tangentImpulse;
    // The point's own impulses, which bound the pass's with them.
    const btScalar baseNormal = upwards ? p.normalImpulse : 0;
    const btScalar baseTangent[2] = {upwards ? p.tangentImpulse[0] : 0, upwards ? p.tangentImpulse[1] : 0};

    btScalar bias = 0, massScale = 1;
    if (p.gap > 0) {
        bias = p.gap * inverseH;  // may close the gap within the sub-step, not cross it
    } else if (useBias) {
        // The spring for any overlap, and beyond kDeepOverlap a share of the
        // rest each sub-step as well.
        const Softness& soft = p.againstStatic ? staticSoftness : contactSoftness;
        const btScalar deep = btMin(p.gap + kDeepOverlap, btScalar(0));
        bias = btMax(soft.biasRate * p.gap + kDeepShare * inverseH * deep, -kMaxPushout);
        massScale = soft.massScale;
    }
    btVector3 relative = a.velocityAt(p.armA) - b.velocityAt(p.armB);
    const auto push = [&](btScalar mass) {
        return btMax(baseNormal + normalImpulse - mass * massScale * (relative.dot(p.normal) + bias), btScalar(0)) -
               baseNormal - normalImpulse;
    };
    // Equal and opposite on the two bodies, on each only where the pass
    // moves it.
    const auto apply = [&](const btVector3& direction, btScalar amount, const btVector3& turnA,
                           const btVector3& turnB) {
        if (moveA) a.applyImpulse(direction, amount, turnA);
        if (moveB) b.applyImpulse(direction, -amount, -turnB);
    };
    btScalar impulse = tie ? push(tie->normalMass) : push(normalMass);
    if (tie && tie->holds(*joints, impulse)) {
        for (int r = 0; r < tie->count; ++r) joints->applyImpulse(bodies, tie->row[r], tie->share[r] * impulse);
    } else if (tie) {
        impulse = push(normalMass);
    }
    normalImpulse += impulse;
    apply(p.normal, impulse, p.turnA[0] * impulse, p.turnB[0] * impulse);

    // Friction: both tangents, then the pair of them clamped to the cone.
    relative = a.velocityAt(p.armA) - b.velocityAt(p.armB);
    btScalar friction[2];
    for (int k = 0; k < 2; ++k)
        friction[k] = baseTangent[k] + tangentImpulse[k] - tangentMass[k] * relative.dot(p.tangent[k]);
    const btScalar most = p.friction * (baseNormal + normalImpulse);
    const btScalar length2 = friction[0] * friction[0] + friction[1] * friction[1];
    if (length2 > most * most) {
        const btScalar scale = most / btSqrt(length2);
        friction[0] *= scale;
        friction[1] *= scale;
    }
    btScalar change[2];  // N s along each tangent
    for (int k = 0; k < 2; ++k) {
        friction[k] -= baseTangent[k];
        change[k] = friction[k] - tangentImpulse[k];
        tangentImpulse[k] = friction[k];
    }
    const btVector3 slide = p.tangent[0] * change[0] + p.tangent[1] * change[1];  // N s
    apply(slide, 1, p.turnA[1] * change[0] + p.turnA[2] * change[1], p.turnB[1] * change[0] + p.turnB[2] * change[1]);
}

void ContactConstraints::store() const {
    for (const Point& p : points) {
        p.source->m_appliedImpulse = btMax(p.normalImpulse - p.upwardShare, btScalar(0));
        if (p.againstStatic) StoreFriction(*p.source, p.frictionImpulse());
    }
}
