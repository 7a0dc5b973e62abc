// One sub-step of the scene (1/240 s in the demonstration): the stages in the
// order they run, each a line of one table with whose it is, what it reads
// and what it writes; and the entries Bullet's stages call back into while
// they run (hooks). docs/step.md shows the same tables, as DescribeSubStep
// writes them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bullet/Convert.h"

class Actor;
class AngularMomentum;
class DynamicsWorld;
class Islands;
class Joint;
class Solver;

// What the stages of one sub-step work on. The scene owns all of it.
struct StepContext {
    DynamicsWorld& world;  // Bullet's world: bodies, manifolds, joints' constraints
    btDispatcher& dispatcher;
    Islands& islands;                                   // the islands of the sub-step, which sleep together
    Solver& solver;                                     // the velocity solver's bodies and constraints
    AngularMomentum& momentum;                          // the turned bodies' momentum, kept across integration
    const std::vector<std::unique_ptr<Actor>>& actors;  // creation order
    const std::vector<std::unique_ptr<Joint>>& joints;  // creation order
    btScalar h;                                         // s: this sub-step's length
    NxU32 index;                                        // which sub-step of the simulate call, from 0
    NxU32 count;                                        // sub-steps in the call
};

// Whose algorithm a stage is: the engine's own, or Bullet's called by the
// engine (with the engine's parts plugged into it listed as hooks).
enum class Whose { Engine, Bullet };

struct Stage {
    const char* name;
    Whose whose;
    void (*run)(const StepContext&);
    const char* reads;   // what it takes from the bodies, manifolds and joints
    const char* writes;  // what it changes there
};

// An engine part that a Bullet stage calls while it runs.
struct Hook {
    const char* stage;  // the stage it runs in
    const char* name;   // and the file that holds it
    const char* reads;
    const char* writes;
};

std::span<const Stage> SubStepStages();
std::span<const Hook> SubStepHooks();

// Runs every stage in order.
void RunSubStep(const StepContext& context);

// The contact-added hook (see BulletContract): the narrow phase's report of
// each contact point, handled by the engine's parts in the order the hook
// table lists them.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                    const btCollisionObjectWrapper* b, int partB, int indexB);

// Both tables as Markdown, for docs/step.md.
std::string DescribeSubStep();
