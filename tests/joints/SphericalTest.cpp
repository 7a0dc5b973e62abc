// The spherical joint's own settings: the swing cone, the twist range, the
// springs and projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

const NxVec3 kAnchor(0, 5, 0);

// Twist of a body about a world axis since its orientation `start`, for a
// body that has turned about that axis only (rad).
float TwistSince(const NxActor* a, const NxQuat& start, const NxVec3& axis) {
    const NxQuat q = a->getGlobalOrientationQuat() * start.conjugate();
    return 2 * std::atan2(NxVec3(q.x, q.y, q.z).dot(axis), q.w);
}

// Released level with its arm along the joint axis, the body falls until the
// arm meets the cone (0.3 pi) and rests on it. The cone is kept
// speculatively: 0.01 rad is the solver's residual.
TEST(SphericalJoint, SwingConeHoldsTheArm) {
    TestWorld w{ForJoints()};
    NxActor* body = w.box(kAnchor + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
    ASSERT_NE(CreateLimitedSphericalJoint(nullptr, body, kAnchor, NxVec3(1, 0, 0)), nullptr);
    const float cone = 0.3f * NxPi;
    float widest = 0;
    for (int f = 0; f < 600; ++f) {
        w.step();
        widest = std::max(widest, AngleBetween(NxVec3(1, 0, 0), body->getCMassGlobalPosition() - kAnchor));
    }
    EXPECT_LT(widest, cone + 0.01f);
    EXPECT_NEAR(AngleBetween(NxVec3(1, 0, 0), body->getCMassGlobalPosition() - kAnchor), cone, 0.01f);
}

// Without gravity a body spun about the axis at 2 rad/s stops at the twist
// range (+-0.05 pi) and, with no restitution, stays within it.
TEST(SphericalJoint, TwistRangeHoldsTheSpin) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* body = w.box(kAnchor + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
    ASSERT_NE(CreateLimitedSphericalJoint(nullptr, body, kAnchor, NxVec3(1, 0, 0)), nullptr);
    const NxQuat start = body->getGlobalOrientationQuat();
    body->setAngularVelocity(NxVec3(2, 0, 0));
    float most = 0;
    for (int f = 0; f < 300; ++f) {
        w.step();
        most = std::max(most, std::fabs(TwistSince(body, start, NxVec3(1, 0, 0))));
    }
    EXPECT_LT(most, 0.05f * NxPi + 0.01f);
    EXPECT_GT(most, 0.05f * NxPi - 0.01f) << "it did reach the stop";
}

// Twist and swing springs of 500 N m/rad on a 4 kg arm of 1 m (I about the
// anchor 4 kg m^2, so w0 = 11 rad/s), damped at 20 N m s/rad (damping ratio
// 0.22, settled within 3 s): knocked sideways and round, the body comes
// back to rest along the axis, twisted by the twist spring's target 0.1 rad.
// Without gravity. It may fall asleep as soon as it turns slower than the
// scene's sleep threshold (0.15 rad/s), within 0.15 / 11 = 0.014 rad of the
// targets at most; damped at 0.22 of critical it is closer by then: 5 mrad
// is asked.
TEST(SphericalJoint, SpringsSettleAtTheirTargets) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* body = w.box(kAnchor + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
    NxSphericalJointDesc d;
    d.actor[1] = body;
    d.setGlobalAnchor(kAnchor);
    d.setGlobalAxis(NxVec3(1, 0, 0));
    d.flags = NX_SJF_TWIST_SPRING_ENABLED | NX_SJF_SWING_SPRING_ENABLED;
    d.twistSpring = NxSpringDesc{500, 20, 0.1f};
    d.swingSpring = NxSpringDesc{500, 20, 0};
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    const NxQuat start = body->getGlobalOrientationQuat();
    body->setAngularVelocity(NxVec3(1, 0.5f, 0.5f));
    body->setLinearVelocity(NxVec3(0, -0.5f, 0.5f));
    w.run(10);
    const NxVec3 arm = body->getCMassGlobalPosition() - kAnchor;
    EXPECT_LT(AngleBetween(NxVec3(1, 0, 0), arm), 5e-3f);
    EXPECT_NEAR(TwistSince(body, start, NxVec3(1, 0, 0)), 0.1f, 5e-3f);
    EXPECT_LT(body->getAngularVelocity().magnitude(), 0.15f);
}

// Pulled 0.5 m off its anchor, a body is put back within one frame, with
// point projection (0.15 m) or without it: the joint position stage moves it
// back onto its anchor after every sub-step.
TEST(SphericalJoint, StrayBodyIsPutBackWithOrWithoutProjection) {
    for (bool projected : {true, false}) {
        SCOPED_TRACE(projected ? "projected" : "plain");
        TestWorld w{ForJoints(NxVec3(0, 0, 0))};
        NxActor* body = w.box(kAnchor + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
        NxJoint* j = projected ? CreateSphericalJointWithProjection(nullptr, body, kAnchor, NxVec3(1, 0, 0))
                               : CreateSphericalJoint(nullptr, body, kAnchor, NxVec3(1, 0, 0));
        ASSERT_NE(j, nullptr);
        body->setGlobalPosition(kAnchor + NxVec3(1.5f, 0, 0));
        w.step();
        EXPECT_LT(WorldPoint(body, NxVec3(-1, 0, 0)).distance(kAnchor), 1e-3f);
    }
}

}  // namespace
