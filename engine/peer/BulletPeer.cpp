// The peer world. Settings that decide the cost of a step (solver iterations,
// split impulse, sleeping, continuous collision, sub-step length, material
// combination) are the engine layer's, so that a benchmark comparing the two
// measures the layer's own overhead. Where the layer does a thing its own
// way (four one-sub-step Bullet calls per frame, materials chosen per
// contact point, its own joint rows) the peer does it as a program written
// on Bullet would.
#include "peer/BulletPeer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "FlushDenormals.h"
#include "PeerConstraints.h"
#include "SleepSettings.h"  // engine/shared: the layer's sleep and spin defaults

namespace {

// Every shape of the machine uses the layer's default material; two touching
// materials combine by averaging, as the layer does.
constexpr btScalar kFriction = 0.5f;
constexpr btScalar kRestitution = 0.5f;

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

struct PeerBody {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    float maxAngularSpeed = 0;  // rad/s; 0: none
};

}  // namespace

struct PeerWorld {
    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};
    std::vector<PeerBody> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    float subStep = 1.0f / 60.0f;
    int maxSubSteps = 1;

    ~PeerWorld() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.body.get());
    }
};

// Runs after every sub-step: the angular-speed caps.
static void PostSubStep(btDynamicsWorld* dynamicsWorld, btScalar) {
    auto* peer = static_cast<PeerWorld*>(dynamicsWorld->getWorldUserInfo());
    for (PeerBody& b : peer->bodies) {
        if (b.maxAngularSpeed <= 0) continue;
        const btVector3 w = b.body->getAngularVelocity();
        const btScalar s = w.length();
        if (s > b.maxAngularSpeed) b.body->setAngularVelocity(w * (b.maxAngularSpeed / s));
    }
}

PeerWorld* PeerCreateWorld(float gravityY, float subStep, int maxSubSteps) {
    // Process-wide in Bullet. The layer's objects are untouched: its own
    // per-point callback overwrites what these give.
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;

    auto* peer = new PeerWorld;
    peer->subStep = subStep;
    peer->maxSubSteps = maxSubSteps;
    peer->world.setGravity(btVector3(0, gravityY, 0));
    peer->world.setLatencyMotionStateInterpolation(false);
    btContactSolverInfo& info = peer->world.getSolverInfo();
    // As engine/src/core/Scene.cpp sets them.
    info.m_numIterations = 20;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.001f;
    info.m_erp2 = 0.2f;
    gDeactivationTime = kSleepTime;
    peer->world.setInternalTickCallback(PostSubStep, peer, false);
    return peer;
}

void PeerReleaseWorld(PeerWorld* world) { delete world; }

int PeerAddBody(PeerWorld* peer, const PeerBodyDesc& desc) {
    PeerBody b;
    btTransform pose(btQuaternion(desc.rotation[0], desc.rotation[1], desc.rotation[2], desc.rotation[3]),
                     btVector3(desc.position[0], desc.position[1], desc.position[2]));
    switch (desc.shape) {
        case PEER_PLANE: {
            const btVector3 normal = pose.getBasis() * btVector3(0, 1, 0);
            b.shape = std::make_unique<btStaticPlaneShape>(normal, normal.dot(pose.getOrigin()));
            pose.setIdentity();
            break;
        }
        case PEER_SPHERE:
            b.shape = std::make_unique<btSphereShape>(desc.radius);
            break;
        case PEER_BOX:
            b.shape =
                std::make_unique<btBoxShape>(btVector3(desc.halfExtents[0], desc.halfExtents[1], desc.halfExtents[2]));
            break;
    }

    const bool dynamic = desc.mass > 0 && !desc.kinematic;
    btVector3 inertia(0, 0, 0);
    if (dynamic) b.shape->calculateLocalInertia(desc.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? desc.mass : 0, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = kFriction;
    info.m_restitution = kRestitution;
    info.m_angularDamping = 1 - std::exp(-desc.angularDamping);  // per second, as Bullet applies it
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setSleepingThresholds(desc.sleepLinearSpeed >= 0 ? desc.sleepLinearSpeed : kSleepLinearSpeed,
                                  desc.sleepAngularSpeed >= 0 ? desc.sleepAngularSpeed : kSleepAngularSpeed);
    b.maxAngularSpeed = desc.maxAngularSpeed;
    if (dynamic) {
        // Continuous collision for motion beyond half the thinnest extent per sub-step, as the layer does.
        btVector3 lo, hi;
        b.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btScalar thickness = (hi - lo)[(hi - lo).minAxis()];
        b.body->setCcdMotionThreshold(0.5f * thickness);
        b.body->setCcdSweptSphereRadius(0.4f * thickness);
    }

    if (desc.kinematic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (dynamic && !desc.gravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    peer->world.addRigidBody(b.body.get());
    if (dynamic && !desc.gravity) b.body->setGravity(btVector3(0, 0, 0));
    if (dynamic && desc.asleep) b.body->setActivationState(ISLAND_SLEEPING);

    peer->bodies.push_back(std::move(b));
    return int(peer->bodies.size()) - 1;
}

void PeerAddMotorHinge(PeerWorld* peer, int a, int b, const float anchor[3], const float axis[3], float targetSpeed,
                       float maxAcceleration) {
    btRigidBody& rbA = *peer->bodies[a].body;
    btRigidBody& rbB = *peer->bodies[b].body;
    const btVector3 worldAnchor(anchor[0], anchor[1], anchor[2]);
    const btVector3 worldAxis = btVector3(axis[0], axis[1], axis[2]).normalized();
    const btVector3 pivotA = rbA.getWorldTransform().inverse() * worldAnchor;
    const btVector3 pivotB = rbB.getWorldTransform().inverse() * worldAnchor;
    const btVector3 axisA = rbA.getWorldTransform().getBasis().transpose() * worldAxis;
    const btVector3 axisB = rbB.getWorldTransform().getBasis().transpose() * worldAxis;
    auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, pivotA, pivotB, axisA, axisB);
    // As the layer's motor, it never drives the body past the body's own cap.
    const float cap = peer->bodies[b].maxAngularSpeed;
    if (cap > 0) targetSpeed = std::clamp(targetSpeed, -cap, cap);
    auto motor = std::make_unique<PeerFreeSpinMotor>(rbA, rbB, pivotA, axisA, targetSpeed, maxAcceleration);
    // The layer solves joint rows for twice the contact iterations.
    const int iterations = 2 * peer->world.getSolverInfo().m_numIterations;
    hinge->setOverrideNumSolverIterations(iterations);
    motor->setOverrideNumSolverIterations(iterations);
    peer->world.addConstraint(hinge.get(), true);
    peer->world.addConstraint(motor.get(), true);
    peer->constraints.push_back(std::move(hinge));
    peer->constraints.push_back(std::move(motor));
}

void PeerAddPulley(PeerWorld* peer, int a, int b, const float localAnchor[3], const float pulleyA[3],
                   const float pulleyB[3], float length, float ratio) {
    const btVector3 pivot(localAnchor[0], localAnchor[1], localAnchor[2]);
    auto pulley = std::make_unique<PeerPulley>(*peer->bodies[a].body, *peer->bodies[b].body, pivot, pivot,
                                               btVector3(pulleyA[0], pulleyA[1], pulleyA[2]),
                                               btVector3(pulleyB[0], pulleyB[1], pulleyB[2]), length, ratio);
    pulley->setOverrideNumSolverIterations(2 * peer->world.getSolverInfo().m_numIterations);
    peer->world.addConstraint(pulley.get(), false);
    peer->constraints.push_back(std::move(pulley));
}

void PeerAddForce(PeerWorld* peer, int body, const float force[3]) {
    // Bullet keeps a body's force through every sub-step of the next
    // stepSimulation and clears it at the end of the call.
    btRigidBody& b = *peer->bodies[body].body;
    b.activate();
    b.applyCentralForce(btVector3(force[0], force[1], force[2]));
}

void PeerSimulate(PeerWorld* peer, float elapsed) {
    const FlushDenormals flush;  // Bullet's solver at its fastest: the baseline the layer is measured against
    peer->world.stepSimulation(elapsed, peer->maxSubSteps, peer->subStep);
}

int PeerBodyCount(const PeerWorld* peer) { return int(peer->bodies.size()); }

void PeerGetPosition(const PeerWorld* peer, int body, float position[3]) {
    const btVector3& p = peer->bodies[body].body->getWorldTransform().getOrigin();
    position[0] = p.x();
    position[1] = p.y();
    position[2] = p.z();
}

void PeerGetVelocity(const PeerWorld* peer, int body, float velocity[3], float angularVelocity[3]) {
    const btRigidBody& b = *peer->bodies[body].body;
    for (int i = 0; i < 3; ++i) {
        velocity[i] = b.getLinearVelocity()[i];
        angularVelocity[i] = b.getAngularVelocity()[i];
    }
}

bool PeerIsSleeping(const PeerWorld* peer, int body) {
    return peer->bodies[body].body->getActivationState() == ISLAND_SLEEPING;
}
