// The contact constraints of the velocity solver: every point of the awake
// islands' manifolds as a one-sided constraint along its normal with Coulomb
// friction along two tangents, solved by sequential impulses.
//
// - Separation follows the bodies: a point's gap is updated from the bodies'
//   motion since prepare, so a point found apart may close within the
//   sub-step but not cross (a speculative contact), and an overlap is pushed
//   out at a rate and with a share of the effective mass taken from a
//   spring-damper of fixed frequency (Box2D v3's soft step), without the
//   term that would let the spring give under load: a stack does not sink.
//   A deep overlap also loses a share of its depth each sub-step. The relax
//   passes then take out the speed the push gave.
// - Bounces come first, pair by pair, with the velocities as they are
//   (before this sub-step's forces): an impact passes along a row of
//   touching bodies one pair after another, as in Newton's cradle, and a
//   body pushed against another by a force does not bounce off it.
// - Shock propagation: after the passes over every point, one pass from the
//   ground up solves each pair to convergence with its lower body held
//   still, so that a light body carries a heavy one as firmly as the ground
//   does. A body's level is its number of contacts from a body that cannot
//   move; a pair between two levels takes part where the higher body lies
//   above the lower one (against gravity). The pass's impulses join the
//   point's own, so that the relax passes after it bound each point's
//   friction by everything applied in the sub-step (counted apart, a cube
//   on a slope at 0.97 of its friction angle was held twice over and did
//   not slide), but are not kept for the next warm start, save the friction
//   of a point against a body that cannot move (below).
// - Warm start: every point starts from the normal impulse it ended the
//   last sub-step with, and a point against a body that cannot move from its
//   friction too. Four corners in one plane can share a load in more than
//   one way; the passes may settle it on a diagonal, where every corner
//   needs all of its cone to hold, and Gauss-Seidel meeting the corners one
//   at a time from no friction can end where the body slides and turns a
//   little rather than where it holds (a cube at 1.01 of its friction angle
//   crept 0.28 mm/s, or not, with the order of its corners). Started from
//   the friction that held it, it holds. Against a body that cannot move
//   the pass from the ground up holds what is held, so its friction is
//   carried with the rest (left out, a graded 1:100 stack walked 3 cm).
//   Between two moving bodies the friction is not carried: there the pass
//   holds the lower body, which is not held, and carried friction let
//   stacks of 1:100 masses walk.
#pragma once

#include <utility>
#include <vector>

#include "solver/ContactTie.h"
#include "solver/JointRows.h"
#include "solver/SolverBodies.h"

// Coefficients of the push-out for a sub-step of h seconds, from a
// spring-damper of `hertz` with damping ratio `dampingRatio`.
struct Softness {
    btScalar biasRate = 0;   // 1/s: the speed asked for per metre of overlap
    btScalar massScale = 1;  // share of the effective mass the impulse uses
};
Softness MakeSoftness(btScalar hertz, btScalar dampingRatio, btScalar h);

class ContactConstraints {
public:
    // Every point of the manifolds the solve takes (awake island, contact
    // response), against the bodies as gathered: anchors, effective masses,
    // friction and restitution, and the impulses the point carried from
    // the last solve as a warm start. h: the sub-step (s); up: the unit
    // vector against gravity, zero without gravity.
    void prepare(btDispatcher& dispatcher, const SolverBodies& bodies, btScalar h, const btVector3& up);
    // The pairs that meet faster than kBounceSpeed within the sub-step leave
    // with their restitution, one pair after another until none approaches
    // (a tied pair with its rows' share of each push).
    void bounce(SolverBodies& bodies, const JointRows& joints);
    // Each point's separation as the bodies have moved since prepare: at
    // the start of the solve and of the relax (the bodies stand still
    // through the passes).
    void updateGaps(const SolverBodies& bodies);
    // The turn a unit impulse along each point's normal and tangents gives
    // each body, with the bodies' inertia as they now lie: at the start of
    // the solve and of the relax, as the gaps. The passes then apply an
    // impulse's turn as a scaled sum rather than a cross product and a
    // matrix product per body each time (with 2000 spheres in the machine,
    // the point solve went from 23 % of the frame to 17 %, and this 2 %).
    void updateTurns(const SolverBodies& bodies);
    // Applies the warm-start impulses: normal and carried friction.
    void warmStart(SolverBodies& bodies) const;
    // One pass over every point: the normal (pushing out overlap when
    // useBias), then friction within the cone.
    void solve(SolverBodies& bodies, bool useBias);
    // The points between two moving bodies of which one is jointed, which
    // the joints' tail passes solve with them; and among them the points
    // between two bodies that joint rows tie to each other, each tied to
    // those rows (solver/ContactTie.h).
    void selectBesideJoints(const JointRows& joints, const SolverBodies& bodies);
    // One pass over those points.
    void solveBesideJoints(SolverBodies& bodies, JointRows& joints, bool useBias);
    // The pass from the ground up (shock propagation).
    void solveUpwards(SolverBodies& bodies, bool useBias);
    // The normal impulses back into the manifold points, for the next warm
    // start, with the friction of the points against a body that cannot
    // move.
    void store() const;

private:
    struct Point {
        int a, b;              // solver bodies
        btVector3 armA, armB;  // m: the point from each centre at prepare (world)
        btVector3 normal;      // unit, from b to a
        btVector3 tangent[2];  // unit, across the normal
        // rad/s per N s: the change of each body's spin that an impulse
        // along the normal and the two tangents (on a; the opposite on b)
        // gives: I^-1 (arm x direction), from updateTurns.
        btVector3 turnA[3], turnB[3];
        btScalar separation;         // m at prepare (negative: overlap)
        btScalar gap;                // m: the separation now (updateGaps)
        btScalar normalMass;         // kg: 1 / what a unit impulse along the normal meets
        btScalar tangentMass[2];     // kg
        btScalar friction;           // coefficient
        btScalar normalImpulse;      // N s, accumulated over the sub-step
        btScalar tangentImpulse[2];  // N s
        bool againstStatic;          // one side cannot move: the stiffer push-out
        btManifoldPoint* source;
        // Shock propagation: which side rests on the other (0: a, 1: b, -1:
        // neither), the masses with that side held, and the pass's impulses.
        int lower;
        btScalar upwardNormalMass, upwardTangentMass[2];
        btScalar upwardNormalImpulse, upwardTangentImpulse[2];
        // N s: the part of normalImpulse that the passes from the ground up
        // gave (their impulses join the point's own after each such pass,
        // so that the passes after it bound friction by all that was
        // applied), which the next warm start leaves out.
        btScalar upwardShare;

        // N s: the friction impulse accumulated along the two tangents.
        btVector3 frictionImpulse() const { return tangent[0] * tangentImpulse[0] + tangent[1] * tangentImpulse[1]; }
    };
    // The points of one manifold: consecutive in `points`.
    struct Pair {
        int first, count;
        btScalar restitution;  // the points' combined restitution, averaged
    };
    // With `tie`, the point's push comes with the tie's rows' share
    // (accumulated in `joints`) where their bounds allow it.
    void solvePoint(SolverBodies& bodies, Point& p, bool useBias, bool upwards, const ContactTie* tie = nullptr,
                    JointRows* joints = nullptr);
    // up: as prepare's.
    void rankUpwards(const SolverBodies& bodies, const btVector3& up);

    std::vector<Point> points;
    std::vector<Pair> pairs;
    std::vector<Pair> upwardPairs;  // the pairs with a lower side, from the ground up
    std::vector<int> besideJoints;  // points touching a jointed body
    std::vector<int> tieOf;         // per point: its tie in `ties`, or -1
    std::vector<ContactTie> ties;
    std::vector<int> level;  // per solver body
    // Reused from sub-step to sub-step by rankUpwards: each pair's two
    // bodies, and the pairs with a lower side with that side's level.
    std::vector<std::pair<int, int>> ends;
    std::vector<std::pair<int, Pair>> ranked;
    Softness contactSoftness, staticSoftness;
    btScalar h = 0, inverseH = 0;
};
