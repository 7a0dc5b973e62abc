// Collisions where momentum and energy are the whole story: Newton's cradle,
// a body driven into a wall by a force of any size, boxes meeting fast, and
// a sphere at a box's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/TestWorld.h"

namespace {

// Five equal balls in a row, each touching the next, no friction, e = 1,
// no gravity; the first leaves a gap and strikes the row at 3 m/s. Elastic
// impacts between equal masses exchange their velocities, and the impact
// passes along the touching row one pair after another: the last ball leaves
// at 3 m/s and the others stay (to 5 % of the speed, as the goal
// reads; momentum and energy are then kept to a few percent).
TEST(Collision, NewtonsCradlePassesTheImpactToTheLastBall) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxMaterial* material = w.scene->getMaterialFromIndex(0);
    material->setRestitution(1);
    material->setStaticFriction(0);
    material->setDynamicFriction(0);
    constexpr float kRadius = 0.25f, kSpeed = 3;
    std::vector<NxActor*> balls;
    balls.push_back(w.sphere(NxVec3(-1, 0, 0), kRadius, 1000));  // 0.5 m of gap: about 10 frames of flight
    for (int i = 1; i < 5; ++i) balls.push_back(w.sphere(NxVec3(2 * kRadius * float(i - 1), 0, 0), kRadius, 1000));
    for (NxActor* b : balls) b->setAngularDamping(0), b->setLinearDamping(0);
    balls[0]->setLinearVelocity(NxVec3(kSpeed, 0, 0));
    w.run(0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(balls[size_t(i)]->getLinearVelocity().magnitude(), 0.05f * kSpeed) << "ball " << i;
    EXPECT_NEAR(balls[4]->getLinearVelocity().x, kSpeed, 0.05f * kSpeed);
}

// A ball against a wall (touching it, or a little way off) is pushed into it
// by a force held for one frame, from a modest push to a runner's 10^7 N:
// the wall stops it, and it may leave at most at the restitution (0.5) times
// the fastest it approached the wall, read at every sub-step. No contact
// gives back more than it took.
TEST(Collision, ABodyPushedIntoAWallNeverLeavesFasterThanRestitutionAllows) {
    for (float gap : {0.0f, 0.01f, 0.05f}) {
        for (float force : {1e3f, 1e5f, 1e7f}) {
            SCOPED_TRACE(testing::Message() << "gap " << gap << " m, force " << force << " N");
            TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
            w.scene->getMaterialFromIndex(0)->setRestitution(0.5f);
            constexpr float kRadius = 0.45f;                // the thrown sphere's size
            w.box(NxVec3(1, 0, 0), NxVec3(0.5f, 2, 2), 0);  // its face at x = 0.5
            NxActor* ball = w.sphere(NxVec3(0.5f - kRadius - gap, 0, 0), kRadius, 1);
            ball->setLinearDamping(0);
            float approach = 0, leave = 0;  // fastest towards the wall, and away from it (m/s)
            for (int subStep = 0; subStep < 240; ++subStep) {
                if (subStep < 4) ball->addForce(NxVec3(force, 0, 0), NX_FORCE, true);  // one frame's worth
                w.scene->simulate(kSubStep);
                w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
                const float vx = ball->getLinearVelocity().x;
                approach = std::max(approach, vx);
                leave = std::max(leave, -vx);
            }
            // A push's sub-step gives the ball F h / m before the wall's
            // impulse takes it back; single precision leaves about a part in
            // 10^7 of that speed (the 10^7 N push gives 110 km/s: 11 mm/s).
            const float rounding = 1e-3f + 1e-7f * force * kSubStep / ball->getMass();
            EXPECT_LE(leave, 0.5f * approach * 1.01f + rounding) << "approached at " << approach << " m/s";
        }
    }
}

// How deep (m) any corner of one box lies inside the other: its distance to
// the nearest face of the other, for the corners inside (0 when none is).
float CornerDepth(const NxActor& a, NxVec3 halfA, const NxActor& b, NxVec3 halfB) {
    float deepest = 0;
    const NxMat34 poseA = a.getGlobalPose(), poseB = b.getGlobalPose();
    for (int corner = 0; corner < 8; ++corner) {
        const NxVec3 local(corner & 1 ? halfA.x : -halfA.x, corner & 2 ? halfA.y : -halfA.y,
                           corner & 4 ? halfA.z : -halfA.z);
        const NxVec3 inB = poseB.multiplyByInverseRT(poseA * local);
        const float depth =
            std::min({halfB.x - std::fabs(inB.x), halfB.y - std::fabs(inB.y), halfB.z - std::fabs(inB.z)});
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Kinetic energy of a body (J).
float KineticEnergy(const NxActor& a) {
    const NxVec3 w = a.getGlobalOrientation().multiplyByTranspose(a.getAngularVelocity());  // body frame
    const NxVec3 I = a.getMassSpaceInertiaTensor();
    return 0.5f * a.getMass() * a.getLinearVelocity().magnitudeSquared() +
           0.5f * (I.x * w.x * w.x + I.y * w.y * w.y + I.z * w.z * w.z);
}

// A 0.8 m cube and a 2 x 3 x 2 m box 24 times as heavy, the cube's top
// under one side of the box's bottom face, flying at each other without
// gravity, up to 50 m/s together (21 cm a sub-step). Contacts count from
// 2 cm apart, or from as far as the two can close within the sub-step: no
// corner of either ever goes deeper into the other than the contacts' slop
// (millimetres). Found only within 2 cm, the boxes overlapped by what a
// sub-step closes beyond that: 15 cm here at 50 m/s.
//
// Then the same two hanging on one rope over two wheels high above them,
// the rope taut: the rope pulls the two together as the contact pushes
// them apart, and the contact must hold against the whole system's
// momentum, not the cube's. Solved apart, each contact pass was undone by
// the rope's next, and at 50 m/s they sank 3.8 cm into each other. Neither
// rope nor contact may give, nor the meeting make energy.
TEST(Collision, BoxesClosingFastMeetAtTheirFaces) {
    for (bool rope : {false, true}) {
        for (float closing : {5.0f, 19.0f, 50.0f}) {
            SCOPED_TRACE(testing::Message() << "closing at " << closing << " m/s" << (rope ? " on one rope" : ""));
            TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
            const NxVec3 halfLight(0.4f, 0.4f, 0.4f), halfHeavy(1, 1.5f, 1);
            NxActor* light = w.box(NxVec3(-0.3f, 0, 0), halfLight, 80);
            NxActor* heavy = w.box(NxVec3(-0.8f, 3, 0), halfHeavy, 80);  // faces 1.1 m apart
            NxPulleyJointDesc d;
            d.actor[0] = light;
            d.actor[1] = heavy;
            d.pulley[0] = NxVec3(-0.3f, 20, 0);
            d.pulley[1] = NxVec3(-0.8f, 20, 0);
            d.distance = 20 + 17;  // taut
            d.jointFlags |= NX_JF_COLLISION_ENABLED;
            if (rope) {
                ASSERT_NE(w.scene->createJoint(d), nullptr);
            }
            light->setLinearVelocity(NxVec3(0, closing / 2, 0));
            heavy->setLinearVelocity(NxVec3(0, -closing / 2, 0));
            const float energy = KineticEnergy(*light) + KineticEnergy(*heavy);
            float deepest = 0, stretch = 0;
            for (int subStep = 0; subStep < 120; ++subStep) {
                w.scene->simulate(kSubStep);
                w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
                deepest = std::max({deepest, CornerDepth(*light, halfLight, *heavy, halfHeavy),
                                    CornerDepth(*heavy, halfHeavy, *light, halfLight)});
                stretch = std::max(stretch, light->getGlobalPosition().distance(d.pulley[0]) +
                                                heavy->getGlobalPosition().distance(d.pulley[1]) - d.distance);
            }
            EXPECT_LT(deepest, 0.01f);
            if (rope) {
                EXPECT_LT(stretch, 0.01f);
                EXPECT_LE(KineticEnergy(*light) + KineticEnergy(*heavy), energy * 1.001f);
            } else {
                EXPECT_LT(light->getLinearVelocity().y, 0) << "the heavy box carried the light one away";
            }
        }
    }
}

// The two boxes on one rope again, each rope tied 2 m above its box's
// centre and the cube's rope 8 degrees off the vertical, as a box swinging
// on it has it: the cube, tilted as it swings, rises under one edge of the
// falling box, the two closing at 18 m/s. The blow on the cube's corner,
// with the rope holding its tie point, spins the cube at 20 to 56 rad/s, and
// the rope pulls it back up into the box. Its contacts must follow it while
// it turns. Kept only within 2 cm, they were dropped as the spin carried the
// corner away, and the rope drove the cube back in before they were found
// again: 6.3 cm deep at a tilt of 17 degrees. The bound is the 1 cm of the
// faces above and half a centimetre for the turn: a corner 0.69 m from the
// centre turning at 50 rad/s leaves the straight line along which the solve
// moves it by up to 1.5 cm within a sub-step.
TEST(Collision, ACubeSpunByTheBlowKeepsItsContacts) {
    for (float tilt : {-25.0f, -20.0f, -17.0f, -12.0f, -8.0f, 0.0f, 8.0f, 17.0f}) {  // degrees about z
        for (float gap : {0.0f, 0.01f, 0.02f, 0.03f, 0.045f, 0.06f}) {  // m: moves the meeting within a sub-step
            SCOPED_TRACE(testing::Message() << "tilt " << tilt << " degrees, " << gap << " m further apart");
            TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
            const NxVec3 halfLight(0.4f, 0.4f, 0.4f), halfHeavy(1, 1.5f, 1);
            NxActor* light = w.box(NxVec3(0.38f, 0, 0), halfLight, 80);  // 22 cm under the box's edge
            light->setGlobalOrientationQuat(NxQuat(tilt, NxVec3(0, 0, 1)));
            NxActor* heavy = w.box(NxVec3(-0.8f, 3 + gap, 0), halfHeavy, 80);
            NxPulleyJointDesc d;
            d.actor[0] = light;
            d.actor[1] = heavy;
            d.localAnchor[0] = d.localAnchor[1] = NxVec3(0, 2, 0);
            d.pulley[0] = NxVec3(2.88f, 20, 0);
            d.pulley[1] = NxVec3(-0.8f, 20, 0);
            const NxVec3 tie = light->getGlobalPose() * d.localAnchor[0];
            d.distance = tie.distance(d.pulley[0]) + 15 - gap;  // taut
            d.flags = NX_PJF_IS_RIGID;
            d.jointFlags |= NX_JF_COLLISION_ENABLED;
            ASSERT_NE(w.scene->createJoint(d), nullptr);
            light->setLinearVelocity(NxVec3(-2.2f, 9.2f, 0));
            heavy->setLinearVelocity(NxVec3(0, -9.2f, 0));
            float deepest = 0;
            for (int subStep = 0; subStep < 120; ++subStep) {
                w.scene->simulate(kSubStep);
                w.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
                deepest = std::max({deepest, CornerDepth(*light, halfLight, *heavy, halfHeavy),
                                    CornerDepth(*heavy, halfHeavy, *light, halfLight)});
            }
            EXPECT_LT(deepest, 0.015f);
        }
    }
}

}  // namespace

// A sphere rolled on the ground at the corner of a static box (a wall's
// end), from 20 to 70 degrees off its side face: its surface may touch the
// box's vertical edge, never pass it. The box has sharp edges, as the boxes
// meet each other; a test that rounds them by the 4 cm collision margin
// lets the sphere 4 (sqrt 2 - 1) = 1.7 cm into the real edge. The bound,
// 1 mm, is what a resting contact is allowed.
TEST(Collision, ASphereRolledAtABoxsEdgeStaysOutsideIt) {
    for (float angle : {20.0f, 45.0f, 70.0f}) {
        for (float speed : {0.2f, 1.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, " << speed << " m/s");
            TestWorld w;
            const NxVec3 half(2, 1, 0.4f);  // the edge along y at x = 2, z = 0.4
            w.box(NxVec3(0, 1, 0), half, 0);
            constexpr float kRadius = 0.45f;  // the thrown sphere's size
            const float a = angle * NxPi / 180;
            // Start 0.3 m clear of the edge, rolling straight at it.
            const NxVec3 out(std::cos(a), 0, std::sin(a));
            const NxVec3 edge(2, kRadius, 0.4f);
            NxActor* ball = w.sphere(edge + out * (kRadius + 0.3f), kRadius, 1000);
            ball->setLinearVelocity(-out * speed);
            float deepest = 0;  // m
            for (int f = 0; f < 90; ++f) {
                w.step();
                const NxVec3 c = ball->getGlobalPosition() - NxVec3(0, 1, 0);
                const NxVec3 nearest(std::clamp(c.x, -half.x, half.x), std::clamp(c.y, -half.y, half.y),
                                     std::clamp(c.z, -half.z, half.z));
                const bool inside = nearest.x == c.x && nearest.y == c.y && nearest.z == c.z;
                deepest = std::max(deepest, inside ? kRadius : kRadius - (c - nearest).magnitude());
            }
            EXPECT_LT(deepest, 1e-3f);
        }
    }
}
