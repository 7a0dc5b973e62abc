// The course is built from the actor and joint factories only; the order of
// creation below is the order of the scene's actor list, which the drawing
// and the selection key walk through, so it is part of the machine.
#include "physics/Machine.h"

#include "physics/ActorFactories.h"
#include "physics/JointFactories.h"
#include "physics/PhysicsGlobals.h"

// The pulley's motor: off (velocity 0, unlimited force, no free spin). The
// joint copies it; it stays a global for the life of the program.
static NxMotorDesc gMotorDesc;

// 45 dominoes in three rows joined by two corner pieces. Each domino is a
// little denser than the one before: the running density is single
// precision on purpose, so its values carry float rounding (a few ulps).
static void BuildDominoes() {
    float d = 0.2f;  // kg/m^3

    // Row A: 2 m high, along X at z = 0.
    for (int i = 0; i < 20; ++i) {
        const NxReal x = NxReal(1.2 * i - 5);
        gSelectedActor = CreateBox(NxVec3(x, 1, 0), NxVec3(0.1f, 1, 0.5f), d);
        d += 0.1f;
    }

    NxActor* corner1 = CreateBox(NxVec3(19.5f, 1, 0.5f), NxVec3(0.1f, 1, 0.5f), d);
    RotateActor(corner1, NxVec3(0, 1, 0), -45);

    // Row B: 3 m high, turned to stand along Z at x = 20.
    for (int j = 1; j <= 4; ++j) {
        const NxReal z = NxReal(1.2 * j + 0.5);
        NxActor* domino = CreateBox(NxVec3(20, 1.5f, z), NxVec3(0.1f, 1.5f, 0.5f), d);
        RotateActor(domino, NxVec3(0, 1, 0), 90);
        d += 0.2f;
    }

    NxActor* corner2 = CreateBox(NxVec3(19.5f, 1.5f, 6.5f), NxVec3(0.1f, 1.5f, 0.5f), d);
    RotateActor(corner2, NxVec3(0, 1, 0), 45);

    // Row C: 4 m high, along X at z = 8, from the far end back.
    for (int k = 19; k >= 1; --k) {
        const NxReal x = NxReal(1.2 * k - 5);
        gSelectedActor = CreateBox(NxVec3(x, 2, 8), NxVec3(0.1f, 2, 0.5f), d);
        d += 1.0f;
    }
}

// Nine static boxes: two long walls between the rows, the closing wall and
// ramp at x = -8.5, a tilted board at x = 23 and a box open towards -X.
static void BuildWalls() {
    CreateStaticBox(NxVec3(5, 2, 1), NxVec3(13, 2, 0.4f));
    CreateStaticBox(NxVec3(5, 1, 7), NxVec3(11.5f, 0.8f, 0.4f));
    CreateStaticBox(NxVec3(-8.5f, 2, 4), NxVec3(0.2f, 2, 3));
    NxActor* ramp = CreateStaticBox(NxVec3(-7, 1, 4), NxVec3(0.2f, 2, 3));
    RotateActor(ramp, NxVec3(0, 0, 1), 45);
    NxActor* board = CreateStaticBox(NxVec3(23, -0.15f, 4), NxVec3(1, 0.5f, 5));
    RotateActor(board, NxVec3(0, 0, 1), 10);
    CreateStaticBox(NxVec3(26, 3, -1), NxVec3(5, 3, 0.2f));
    CreateStaticBox(NxVec3(26, 3, 9), NxVec3(5, 3, 0.2f));
    CreateStaticBox(NxVec3(31, 3, 4), NxVec3(0.2f, 8, 5));
    CreateStaticBox(NxVec3(26, 6, 4), NxVec3(5, 0.2f, 5));
}

void AddPulley(NxActor* actorA, NxActor* actorB, NxVec3 pulleyA, NxVec3 pulleyB, float distance, float ratio) {
    gMotorDesc.velTarget = 0;
    gMotorDesc.maxForce = NX_MAX_REAL;
    gMotorDesc.freeSpin = NX_FALSE;

    const NxVec3 globalAxis(0, -1, 0);
    CreateStaticSphere(pulleyA, 0.5f);
    CreateStaticSphere(pulleyB, 0.5f);
    CreatePulleyJoint(actorA, actorB, pulleyA, pulleyB, globalAxis, distance, ratio, gMotorDesc);
}

// Two heavy boxes on one rope over two wheels at y = 30; they start asleep
// and hang still until something touches them.
static void BuildPulley() {
    NxActor* boxA = CreateBox(NxVec3(-6, 3.5f, 8), NxVec3(0.4f, 0.4f, 0.4f), 80);
    NxActor* boxB = CreateBox(NxVec3(-10, 15, 8), NxVec3(1, 1.5f, 1), 80);
    AddPulley(boxA, boxB, NxVec3(-6, 30, 8), NxVec3(-10, 30, 8), 38, 1);
    boxA->putToSleep();
    boxB->putToSleep();
}

// A seesaw: a 2 x 0.2 x 9 plank created overlapping its fulcrum sphere (the
// engine pushes it out) and a weight dropped from 3 m over one end.
static void BuildSeesaw(NxVec3 plankCentre, NxVec3 weightCentre, float weightDensity) {
    CreateBox(plankCentre, NxVec3(1, 0.1f, 4.5f), 10);
    CreateStaticSphere(NxVec3(plankCentre.x, 0.5f, plankCentre.z), 1.5f);
    CreateBox(weightCentre, NxVec3(0.5f, 0.5f, 0.5f), weightDensity);
}

static void BuildSeesaw1() { BuildSeesaw(NxVec3(-10, 1, 4), NxVec3(-10, 3, 0.5f), 50); }
static void BuildSeesaw2() { BuildSeesaw(NxVec3(-9.5f, 1, 37), NxVec3(-9.5f, 3, 40), 5); }

// A chute: a floor and two side walls around the base point, each turned by
// `angle` degrees about `axis` about its own centre. The pieces are static
// actors, so the kinematic flag requested on them afterwards changes
// nothing: the chutes stay static geometry.
static void BuildChute(NxVec3 base, NxVec3 floorHalfExtents, float wallDx, float wallDy, NxVec3 wallHalfExtents,
                       NxVec3 axis, float angle) {
    NxActor* pieces[3] = {
        CreateStaticBox(base, floorHalfExtents),
        CreateStaticBox(NxVec3(base.x - wallDx, base.y + wallDy, base.z), wallHalfExtents),
        CreateStaticBox(NxVec3(base.x + wallDx, base.y + wallDy, base.z), wallHalfExtents),
    };
    for (NxActor* piece : pieces) RotateActor(piece, axis, angle);
    for (NxActor* piece : pieces) piece->raiseBodyFlag(NX_BF_KINEMATIC);
}

static void BuildChute1() {
    BuildChute(NxVec3(-9.5f, 22, 32), NxVec3(2, 0.5f, 8), 2, 0, NxVec3(0.2f, 2, 8), NxVec3(1, 0, 0), -50);
}

// The second chute, and the ball waiting asleep above its upper end: the
// ball is the actor the user pushes first.
static void BuildChute2() {
    const NxVec3 base(-9.5f, 12, 23);
    BuildChute(base, NxVec3(1, 0.5f, 5), 1, 0, NxVec3(0.2f, 2, 5), NxVec3(1, 0, 0), -40);
    NxActor* ball = CreateSphere(NxVec3(base.x, base.y + 4.5f, base.z + 2.5f), 0.5f, 500);
    ball->putToSleep();
    gSelectedActor = ball;
}

static void BuildChute3() {
    BuildChute(NxVec3(-8, 6, 14), NxVec3(2, 0.5f, 5), 2, 1, NxVec3(0.2f, 1, 5), NxVec3(1, 1, 0), -20);
}

void AddMotorPaddle(NxActor* hub, NxActor* paddle, float maxAngularVelocity, NxVec3 anchor, NxVec3 axis) {
    hub->raiseBodyFlag(NX_BF_KINEMATIC);
    paddle->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    paddle->setAngularDamping(0);
    paddle->setMaxAngularVelocity(maxAngularVelocity);
    CreateMotorRevoluteJoint(hub, paddle, anchor, axis);
}

// A paddle board 0.2 x 4 x 5 hanging 1 m below a kinematic hub at (x, 5, 4)
// and driven about -Z at up to 5 rad/s, between walls 1 and 2.
static void BuildPaddle(float x) {
    NxActor* hub = CreateSphere(NxVec3(x, 5, 4), 0.5f, 50);
    NxActor* paddle = CreateBox(NxVec3(x, 2, 4), NxVec3(0.1f, 2, 2.5f), 1300);
    AddMotorPaddle(hub, paddle, 5, NxVec3(x, 5, 4), NxVec3(0, 0, -1));
}

static void BuildPaddle1() { BuildPaddle(-1); }
static void BuildPaddle2() { BuildPaddle(5.5f); }
static void BuildPaddle3() { BuildPaddle(11.5f); }

void BuildMachine() {
    BuildDominoes();
    BuildWalls();
    BuildPulley();
    BuildSeesaw1();
    BuildSeesaw2();
    BuildChute1();
    BuildChute2();
    BuildChute3();
    BuildPaddle1();
    BuildPaddle2();
    BuildPaddle3();
}
