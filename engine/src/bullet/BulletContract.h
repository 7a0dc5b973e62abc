// Everything the engine relies on in Bullet beyond its documented use: fields
// that carry our state, process-wide callbacks and settings, and the classes
// whose protected parts we subclass. Each was verified on Bullet 3.24
// (Debian 12, single precision); NxCreatePhysicsSDK refuses to start on any
// other (VersionProblem).
//
// The accessors below are the only code that writes those fields and
// globals. The subclassed algorithms cannot hide behind an accessor; they
// are listed here with what each one assumes of 3.24, and their headers
// point back:
// - bullet/DynamicsWorld (btDiscreteDynamicsWorld): the protected stages of
//   stepSimulation (saveKinematicState, createPredictiveContactsInternal,
//   performDiscreteCollisionDetection, integrateTransforms,
//   updateActivationState) can be called one by one; m_nonStaticRigidBodies,
//   m_predictiveManifolds and m_constraints list what they say; nothing
//   Bullet runs reads the island tags (step/Islands) but its island manager
//   and its solver, which are never called; a sleeping body's velocities
//   are zero (updateActivationState), so the predicted motion of our own and
//   the box update (setForceUpdateAllAabbs(false)) can leave it out; the box
//   update widens a dynamic body's box over its interpolation transform, and
//   createPredictiveContactsInternal and integrateTransforms predict the
//   poses they need themselves, so a slow body's interpolation transform
//   may be its pose.
// - bullet/BroadPhase (bt32BitAxisSweep3): a handle's m_aabbMin/Max hold
//   the box setAabb last handed it (createProxy leaves them unset); while
//   the sweep is full, handles 1 to its capacity are all in use and hold
//   their collision object as m_clientObject; cleanOverlappingPair frees a
//   pair's test and manifold.
// - bullet/ManifoldAlgorithm and the pair tests (BoxBoxAlgorithm,
//   BoxMeshAlgorithm, SphereAlgorithms, CornerPlaneAlgorithm,
//   FlatFaceManifolds): a compound's algorithm lends its manifold through
//   ci.m_manifold; btManifoldResult::refreshContactPoints;
//   CreateFunc::m_swapped; btManifoldResult::addContactPoint drops, and
//   refreshContactPoints removes, points beyond the manifold's contact
//   breaking threshold, which a pair test may raise on its own manifold
//   (BoxBoxAlgorithm); btBoxBoxDetector reports at most four points, each
//   through the result's addContactPoint with its point on the second box
//   (BoxBoxAlgorithm compares the grown boxes' points with them);
//   btConvexConvexAlgorithm::CreateFunc's
//   m_numPerturbationIterations and m_minimumPointsPerturbationThreshold;
//   btConcaveShape::processAllTriangles hands a mesh's triangles in its
//   frame, and a point reported with the result's wrapper and shape
//   identifiers set to its triangle (as btConvexTriangleCallback sets them)
//   reaches the contact-added callback as that triangle's.
// - bullet/ApartSpheres (the dispatcher's near callback): defaultNearCallback
//   tests a pair as the dispatcher would; btSphereSphereCollisionAlgorithm
//   adds a point only where |origin0 - origin1| (btVector3::length) is at
//   most the sum of the radii, and otherwise leaves an empty manifold empty.
// - joints/ (btTypedConstraint): getInfo1 and getInfo2 write rows (rowskip,
//   fps, erp) that the engine's solver reads; getFixedBody.
// - step/MeshSmoothing (btAdjustInternalEdgeContacts): may rewrite a new
//   point's normal, positions and local points inside the contact-added
//   callback.
// - step/AngularMomentum and solver/SolverBodies (integrateTransforms):
//   turns a body by its angular velocity held for the sub-step, and changes
//   no velocity (the relax passes read the velocities back after it).
// - step/Islands (btCollisionObject, the broad phase's pair cache): an
//   object's world array index is its place in the collision object array;
//   a pair's proxies hold their collision objects, and its m_algorithm is
//   null while the narrow phase passes it by (needsCollision false, as for a
//   joint's two bodies with collision off); updateActivationState leaves a body that wishes
//   to sleep ACTIVE_TAG until its timer passes the sleep delay, then
//   WANTS_DEACTIVATION; setActivationState and activate leave
//   DISABLE_DEACTIVATION alone.
// - step/SpeedingUp (btRigidBody, updateActivationState): the deactivation
//   time grows by the sub-step while the body is slower than its thresholds
//   and is zero otherwise; WANTS_DEACTIVATION, set there, is what the next
//   island sleep reads.
#pragma once

#include <string>

#include <btBulletDynamicsCommon.h>

namespace BulletContract {

// The Bullet version (major * 100 + minor) every entry here was verified on.
constexpr int kVerifiedVersion = 324;

// Why the engine cannot run on Bullet `version` (as btGetVersion() gives it)
// built with `doublePrecision`; empty when it can. The engine was verified
// on kVerifiedVersion in single precision only.
std::string VersionProblem(int version, bool doublePrecision);
// The same for the Bullet the engine was compiled against.
std::string VersionProblem();

// --- Process-wide callbacks and settings ------------------------------------

// The contact-added callback (gContactAddedCallback): Bullet's narrow phase
// calls it for every contact point it reports (new, or replacing a cached
// one) between objects that carry CF_CUSTOM_MATERIAL_CALLBACK, after
// filling the point and before the solver sees it. One per process.
using ContactAddedHook = bool (*)(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                                  const btCollisionObjectWrapper* b, int partB, int indexB);
void InstallContactAddedHook(ContactAddedHook hook);
// Has the narrow phase call the hook for the object's points.
void ReportContactsOf(btCollisionObject& object);

// Seconds a body must stay below its sleep thresholds before it may sleep
// (gDeactivationTime): one value for every world in the process.
void SetSleepDelay(btScalar seconds);

// --- The velocity solver's index of a body ------------------------------------
//
// Bullet's own solver keeps its index of a body in the object's companion
// id; the engine's solver, which replaces it, keeps its own there (-1: none).
int SolverIndex(const btCollisionObject& object);
void SetSolverIndex(btCollisionObject& object, int index);

// --- What the narrow phase knows of a broad-phase pair ------------------------
//
// A broad-phase pair's m_internalInfo1, which Bullet sets to zero when it
// makes the pair and otherwise leaves alone, carries the sum of the radii
// (m) of a pair of two spheres whose manifold was empty after its last test
// (bullet/ApartSpheres.h); 0 for any other pair.
btScalar ApartReach(const btBroadphasePair& pair);
void SetApartReach(btBroadphasePair& pair, btScalar reach);

}  // namespace BulletContract
