// A rigid-body world written directly on Bullet with the same solver, timing,
// material, sleep and joint settings as the engine layer, so that a scene can
// be built twice, once through the layer and once here, and the two stepped
// side by side. Bodies are plain data; the world is an opaque handle.
#pragma once

struct PeerWorld;

enum PeerShape { PEER_PLANE, PEER_SPHERE, PEER_BOX };

// One body: a single shape centred on the body's origin. Lengths in metres,
// mass in kilograms, angles in radians.
struct PeerBodyDesc {
    PeerShape shape = PEER_BOX;
    float halfExtents[3] = {0.5f, 0.5f, 0.5f};  // boxes (m)
    float radius = 0.5f;                        // spheres (m)
    float position[3] = {0, 0, 0};              // world centre (m); planes: the plane through it
    float rotation[4] = {0, 0, 0, 1};           // world orientation (quaternion x, y, z, w); planes: normal = turned +Y
    float mass = 0;                             // kg; 0: static
    bool kinematic = false;                     // moved by the program only (mass ignored)
    bool gravity = true;                        // false: the body ignores gravity
    float angularDamping = 0.05f;               // 1/s (dw/dt = -c w)
    float maxAngularSpeed = 0;                  // rad/s; 0: no cap
    float sleepLinearSpeed = -1;                // m/s; -1: the layer's default threshold; 0: never sleeps
    float sleepAngularSpeed = -1;               // rad/s; -1: the layer's default threshold; 0: never sleeps
    bool asleep = false;                        // starts asleep
};

// An empty world with gravity (m/s^2), advanced in fixed sub-steps of
// `subStep` seconds, at most `maxSubSteps` per simulate call. Every contact
// has restitution 0.5 and friction 0.5, as the layer's default material.
PeerWorld* PeerCreateWorld(float gravityY, float subStep, int maxSubSteps);
void PeerReleaseWorld(PeerWorld* world);

// Returns the body's index (creation order).
int PeerAddBody(PeerWorld* world, const PeerBodyDesc& desc);
// A hinge through `anchor` about `axis` (world) whose free-spinning motor
// drives body b relative to body a towards `targetSpeed` (rad/s) with at most
// `maxAcceleration` (rad/s^2) of the pair's inertia about that axis, as the
// layer's motor does; the two bodies do not collide.
void PeerAddMotorHinge(PeerWorld* world, int a, int b, const float anchor[3], const float axis[3], float targetSpeed,
                       float maxAcceleration);
// A rigid pulley: |pulleyA - pA| + ratio |pulleyB - pB| held at `length`,
// where pA and pB are the bodies' points at localAnchor (body frames).
void PeerAddPulley(PeerWorld* world, int a, int b, const float localAnchor[3], const float pulleyA[3],
                   const float pulleyB[3], float length, float ratio);

// A force (N) acting through every sub-step of the next simulate call.
void PeerAddForce(PeerWorld* world, int body, const float force[3]);
void PeerSimulate(PeerWorld* world, float elapsed);

int PeerBodyCount(const PeerWorld* world);
void PeerGetPosition(const PeerWorld* world, int body, float position[3]);
// Velocity (m/s) and angular velocity (rad/s).
void PeerGetVelocity(const PeerWorld* world, int body, float velocity[3], float angularVelocity[3]);
bool PeerIsSleeping(const PeerWorld* world, int body);
