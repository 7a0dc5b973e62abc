// The engine's stages one at a time, on Bullet bodies and a contact manifold
// made by hand: what a stage does to the state the table says it writes,
// without the rest of the sub-step around it. Also the sub-step's table
// itself (docs/step.md shows it) and the Bullet version the engine accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "bullet/BulletContract.h"
#include "solver/ContactConstraints.h"
#include "step/AngularMomentum.h"
#include "step/SpeedingUp.h"
#include "step/SubStep.h"

namespace {

// Two box bodies (1 m cubes) in an awake island and the contact manifold
// between them, as the narrow phase leaves it: A on top of B, the normal
// from B to A along +Y.
class TwoBodies {
public:
    TwoBodies(btScalar massA, btScalar massB) : dispatcher(&config) {
        a = makeBody(massA, btVector3(0, 1, 0));
        b = makeBody(massB, btVector3(0, 0, 0));
        manifold = dispatcher.getNewManifold(a.get(), b.get());
    }
    ~TwoBodies() { dispatcher.releaseManifold(manifold); }

    // A contact point at world `at` (between the boxes' faces), `depth` m
    // deep (negative: overlap).
    btManifoldPoint& touch(const btVector3& at, btScalar depth, btScalar friction, btScalar restitution) {
        const btVector3 normal(0, 1, 0);
        btManifoldPoint p(a->getWorldTransform().invXform(at), b->getWorldTransform().invXform(at), normal, depth);
        p.m_positionWorldOnA = at;
        p.m_positionWorldOnB = at - normal * depth;
        p.m_combinedFriction = friction;
        p.m_combinedRestitution = restitution;
        return manifold->getContactPoint(manifold->addManifoldPoint(p));
    }

    // The linear and angular momentum of the two bodies about the origin.
    btVector3 momentum() const {
        return a->getLinearVelocity() / a->getInvMass() + b->getLinearVelocity() / b->getInvMass();
    }
    btScalar energy() const { return kinetic(*a) + kinetic(*b); }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> a, b;
    btPersistentManifold* manifold;

private:
    std::unique_ptr<btRigidBody> makeBody(btScalar mass, const btVector3& at) {
        btVector3 inertia;
        box.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setIslandTag(0);  // one awake island, as the islands stage leaves it
        body->setActivationState(ACTIVE_TAG);
        body->updateInertiaTensor();
        return body;
    }
    static btScalar kinetic(const btRigidBody& r) {
        const btVector3 w = r.getAngularVelocity();
        return btScalar(0.5) * r.getLinearVelocity().length2() / r.getInvMass() +
               btScalar(0.5) * w.dot(r.getInvInertiaTensorWorld().inverse() * w);
    }
};

// The bounce stage on a pair meeting at 4 m/s, before anything else of the
// sub-step: the pair leaves at e times the speed it met with, momentum is what
// it was, and no energy appears, for any mass ratio, restitution and point
// off the centres' line.
TEST(BounceStage, SeparatesAtRestitutionTimesTheApproachKeepingMomentumWithoutAddingEnergy) {
    struct Case {
        btScalar massA, massB;  // kg
        btScalar restitution;
        btScalar offset;  // m: the point off the line through the centres, along X
    };
    const Case cases[] = {{1, 1, 0.5f, 0}, {1, 100, 0.5f, 0},  {100, 1, 0.5f, 0},
                          {1, 1, 1, 0},    {2, 3, 0.8f, 0.3f}, {100, 1, 1, 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "masses " << c.massA << ", " << c.massB << ", e " << c.restitution
                                        << ", offset " << c.offset);
        TwoBodies pair(c.massA, c.massB);
        const btScalar approach = 4;  // m/s, A down onto B
        pair.a->setLinearVelocity(btVector3(0, -approach, 0));
        pair.touch(btVector3(c.offset, 0.5f, 0), 0, 0.5f, c.restitution);
        const btVector3 momentumBefore = pair.momentum();
        const btScalar energyBefore = pair.energy();

        SolverBodies bodies;
        btCollisionObjectArray objects;
        objects.push_back(pair.a.get());
        objects.push_back(pair.b.get());
        bodies.gather(objects);
        ContactConstraints contacts;
        contacts.prepare(pair.dispatcher, bodies, btScalar(1) / 240, btVector3(0, 1, 0));
        contacts.bounce(bodies, JointRows());
        bodies.writeVelocities();

        const btVector3 arm(c.offset, -0.5f, 0);  // from A's centre to the point
        const btVector3 pointA = pair.a->getLinearVelocity() + pair.a->getAngularVelocity().cross(arm);
        const btVector3 pointB =
            pair.b->getLinearVelocity() + pair.b->getAngularVelocity().cross(arm + btVector3(0, 1, 0));
        EXPECT_NEAR((pointA - pointB).y(), c.restitution * approach, 1e-4f * approach);
        EXPECT_NEAR((pair.momentum() - momentumBefore).length(), 0, 1e-4f * momentumBefore.length());
        EXPECT_LE(pair.energy(), energyBefore * (1 + 1e-5f));
    }
}

// A free body of principal moments `moments` (kg m^2, mass 1 kg) turned by
// `tilt` and spinning at `spin` (rad/s, world frame).
std::unique_ptr<btRigidBody> SpinningBody(const btVector3& moments, const btQuaternion& tilt, const btVector3& spin) {
    static btSphereShape shape(0.5f);  // the stages read the moments, never the shape
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, moments);
    info.m_startWorldTransform.setRotation(tilt);
    auto body = std::make_unique<btRigidBody>(info);
    body->setActivationState(ACTIVE_TAG);
    body->setAngularVelocity(spin);
    return body;
}

btVector3 Momentum(const btRigidBody& b) { return b.getInvInertiaTensorWorld().inverse() * b.getAngularVelocity(); }

// The integration stage as Bullet runs it on one body: turned by its angular
// velocity held for the sub-step.
void Integrate(btRigidBody& b, btScalar h) {
    btTransform next;
    btTransformUtil::integrateTransform(b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity(), h, next);
    b.proceedToTransform(next);
}

// The torque-free turn around Bullet's integration: the angular momentum is
// what it was, to rounding, however the body spins; a spin about a principal
// axis is a steady turn at that rate; a body with equal moments, or asleep,
// is left to Bullet's integration.
TEST(TorqueFreeTurn, KeepsTheAngularMomentumThroughIntegration) {
    const btScalar h = btScalar(1.0 / 240);
    const btVector3 box(0.2667f, 0.2167f, 0.0567f);  // 0.2 x 0.8 x 1.6 m, per kg
    const btQuaternion tilt(btVector3(1, 2, 3).normalized(), 0.7f);
    for (const btVector3& spin : {btVector3(2, 24, 2), btVector3(-30, 5, 60), btVector3(0, 0.1f, 0)}) {
        SCOPED_TRACE(testing::Message() << "spin " << spin.x() << ", " << spin.y() << ", " << spin.z());
        auto body = SpinningBody(box, tilt, spin);
        const btVector3 before = Momentum(*body);
        AngularMomentum stage;
        for (int i = 0; i < 240; ++i) {  // a second
            stage.turn(*body, h);
            Integrate(*body, h);
            stage.restore();
        }
        EXPECT_LT((Momentum(*body) - before).length(), 1e-4f * before.length());
    }

    // Spun about its intermediate axis alone: steady (if unstable) rotation.
    const btVector3 axis = quatRotate(tilt, btVector3(0, 1, 0));
    auto steady = SpinningBody(box, tilt, axis * 10);
    AngularMomentum stage;
    stage.turn(*steady, h);
    Integrate(*steady, h);
    stage.restore();
    EXPECT_LT((steady->getAngularVelocity() - axis * 10).length(), 1e-4f);
    const btQuaternion expected = btQuaternion(axis, 10 * h) * tilt;
    EXPECT_GT(std::fabs(steady->getOrientation().dot(expected)), 1 - 1e-6f);

    // Equal moments, or asleep: the angular velocity is Bullet's to use.
    auto ball = SpinningBody(btVector3(0.1f, 0.1f, 0.1f), tilt, btVector3(3, 4, 5));
    auto sleeper = SpinningBody(box, tilt, btVector3(3, 4, 5));
    sleeper->setActivationState(ISLAND_SLEEPING);
    stage.turn(*ball, h);
    stage.turn(*sleeper, h);
    EXPECT_EQ(ball->getAngularVelocity(), btVector3(3, 4, 5));
    EXPECT_EQ(sleeper->getAngularVelocity(), btVector3(3, 4, 5));
}

// A body slower than its sleep thresholds: its timer runs (Bullet's stage
// adds h each sub-step); it restarts only while the body's averaged motion,
// sqrt(v.v + w.I w / m), rises by more than kSpeedUp over its lowest within
// the last sleep delay, so a body at rest, slowing down, going back and forth
// in a pile or gaining too slowly to matter still falls asleep.
TEST(SpeedingUpStage, RestartsTheSleepTimerOnlyWhileTheBodySpeedsUp) {
    const btScalar h = btScalar(1.0 / 240);
    using Velocity = btVector3 (*)(int subStep);  // m/s or rad/s
    const Velocity none = [](int) { return btVector3(0, 0, 0); };
    const btVector3 unitGyration(1, 1, 1);         // kg m^2 for 1 kg: radius of gyration 1 m
    const btVector3 ball(0.081f, 0.081f, 0.081f);  // 1 kg, radius 0.45 m: radius of gyration 0.28 m
    struct Case {
        const char* what;
        btVector3 moments;
        Velocity linear, angular;
        int subSteps;
        bool restarted;
    };
    const Case cases[] = {
        {"at rest", unitGyration, none, none, 60, false},
        {"slowing down", unitGyration, [](int i) { return btVector3(0.08f - 0.001f * btScalar(i), 0, 0); }, none, 60,
         false},
        {"going back and forth at 7 mm/s", unitGyration,
         [](int i) { return btVector3(i % 2 ? 0.007f : -0.007f, 0, 0); }, none, 60, false},
        {"sliding off at 0.147 m/s^2", unitGyration, [](int i) { return btVector3(0.147f * btScalar(i) / 240, 0, 0); },
         none, 60, true},
        {"tipping over at 0.2 rad/s^2", unitGyration, none,
         [](int i) { return btVector3(0, 0, 0.2f * btScalar(i) / 240); }, 60, true},
        // The spin of a ball in a pile, 0.02 rad/s and then 0.05: 2.5 mJ/kg
        // more, 8.5 mm/s at its radius of gyration.
        {"a ball spinning 0.03 rad/s faster", ball, none,
         [](int i) { return btVector3(0, i < 120 ? 0.02f : 0.05f, 0); }, 480, false},
        // 2.5 mm/s within any sleep delay: at a tenth of what the rule catches,
        // for six delays.
        {"gaining 0.005 m/s^2 for 3 s", unitGyration, [](int i) { return btVector3(0.005f * btScalar(i) / 240, 0, 0); },
         none, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = SpinningBody(c.moments, btQuaternion::getIdentity(), btVector3(0, 0, 0));
        SlowSpell spell;
        btScalar timer = 0;  // s, as Bullet's stage leaves it
        bool restarted = false;
        for (int i = 0; i < c.subSteps; ++i) {
            body->setLinearVelocity(c.linear(i));
            body->setAngularVelocity(c.angular(i));
            body->setDeactivationTime(timer += h);
            WatchSpeedingUp(*body, spell, h);
            if (body->getDeactivationTime() == 0) {
                restarted = true;
                timer = 0;
            }
        }
        EXPECT_EQ(restarted, c.restarted);
    }
}

TEST(BulletVersion, OnlyTheVerifiedSinglePrecisionBuildIsAccepted) {
    EXPECT_EQ(BulletContract::VersionProblem(), "") << "the Bullet this engine is built with";
    EXPECT_EQ(BulletContract::VersionProblem(324, false), "");
    const std::string newer = BulletContract::VersionProblem(325, false);
    EXPECT_NE(newer.find("Bullet 3.25"), std::string::npos) << newer;
    EXPECT_NE(newer.find("3.24"), std::string::npos) << newer;
    EXPECT_NE(BulletContract::VersionProblem(324, true).find("double precision"), std::string::npos);
}

// Every hook runs in a stage of the table, stage names are unique, and
// docs/step.md shows the tables as they are.
TEST(SubStepTable, NamesEachStageOnceAndMatchesTheDocumentation) {
    std::set<std::string> names;
    for (const Stage& s : SubStepStages()) EXPECT_TRUE(names.insert(s.name).second) << s.name;
    for (const Hook& h : SubStepHooks()) EXPECT_TRUE(names.count(h.stage)) << h.name << " in " << h.stage;

    std::ifstream file(std::string(MACHINE_SOURCE_DIR) + "/docs/step.md");
    ASSERT_TRUE(file) << "docs/step.md";
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(DescribeSubStep()), std::string::npos)
        << "docs/step.md does not hold the tables as the code has them; they are:\n"
        << DescribeSubStep();
}

}  // namespace
