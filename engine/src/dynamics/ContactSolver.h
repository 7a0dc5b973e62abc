// The constraint solver: Bullet's sequential-impulse solver with its row
// update compiled here.
#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

// Debian's Bullet is built without its SIMD row updates, and its scalar one
// (the innermost loop of the solver: 20 iterations over every contact,
// friction and joint row, and again over the penetrating contacts, every
// sub-step) costs about 120 instructions a row behind calls it cannot
// inline. The same update written here, where the body and row accessors
// inline, takes about a third of that. Bullet keeps everything else: the
// set-up of the rows, their order, the iteration counts, warm starting,
// split impulses and the write-back.
class ContactSolver final : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};
