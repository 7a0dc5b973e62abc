// The bodies as the velocity solver sees them: one entry per awake free or
// moving kinematic body of the awake islands, the velocities the solver
// works on, and how far each body has moved since the constraints were
// prepared. Entry 0 stands for every static object (and anything outside
// the solve): it never moves and has no inverse mass.
#pragma once

#include <vector>

#include "bullet/BodyQueries.h"  // PointVelocity
#include "bullet/Convert.h"

struct SolverBody {
    btVector3 linear{0, 0, 0};                                 // m/s
    btVector3 angular{0, 0, 0};                                // rad/s
    btVector3 deltaPosition{0, 0, 0};                          // m: the centre's move since prepare
    btQuaternion deltaRotation = btQuaternion::getIdentity();  // the turn since prepare
    btMatrix3x3 inverseInertia{0, 0, 0, 0, 0, 0, 0, 0, 0};     // world, 1/(kg m^2); zero when not free
    btScalar inverseMass = 0;                                  // 1/kg; zero when not free
    btRigidBody* body = nullptr;                               // null for entry 0
    btTransform preparedPose = btTransform::getIdentity();     // the centre-of-mass pose at prepare

    // How far a point that was `arm` (m, world) from the centre at prepare
    // has moved since (m).
    btVector3 pointMove(const btVector3& arm) const { return deltaPosition + quatRotate(deltaRotation, arm) - arm; }
    void applyImpulse(const btVector3& impulse, const btVector3& arm) {
        linear += impulse * inverseMass;
        angular += inverseInertia * arm.cross(impulse);
    }
    // An impulse of `amount` (N s) along `direction`, with the turn it gives
    // this body (rad/s) already found by the caller, as the contact solve
    // keeps each point's turn per unit impulse.
    void applyImpulse(const btVector3& direction, btScalar amount, const btVector3& turn) {
        linear += direction * (amount * inverseMass);
        angular += turn;
    }
    btVector3 velocityAt(const btVector3& arm) const { return PointVelocity(linear, angular, arm); }
};

class SolverBodies {
public:
    // The awake free bodies and the awake kinematic bodies of the world, with
    // their velocities now; every other object maps to entry 0.
    void gather(btCollisionObjectArray& objects);
    // The entry of an object (0 for one outside the solve).
    int indexOf(const btCollisionObject* o) const;
    SolverBody& operator[](int i) { return bodies[size_t(i)]; }
    const SolverBody& operator[](int i) const { return bodies[size_t(i)]; }
    int size() const { return int(bodies.size()); }

    // Velocities after forces and gravity over h seconds (the bodies' force
    // and torque accumulators). The gyroscopic turn is a stage of its own
    // (step/AngularMomentum.h).
    void integrateForces(btScalar h);
    // The solved velocities onto the free bodies.
    void writeVelocities();
    // After the bodies' poses moved: their moves since prepare, their
    // inertia as they now lie, and the free bodies' velocities as the stages
    // since writeVelocities left them (the spin a torque-free turn found at
    // the new orientation).
    void readMotion();

private:
    std::vector<SolverBody> bodies;
};
