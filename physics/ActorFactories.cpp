#include "physics/ActorFactories.h"

#include "base/Assertion.h"
#include "cooking/Stream.h"
#include "physics/PhysicsGlobals.h"

// ------------------------------------------------------------ live factories

NxActor* CreateBox(NxVec3 position, NxVec3 halfExtents, float density) {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    NxBoxShapeDesc boxDesc;
    boxDesc.dimensions = halfExtents;
    boxDesc.localPose.t = NxVec3(0, 0, 0);
    actorDesc.shapes.pushBack(&boxDesc);
    actorDesc.body = &bodyDesc;
    actorDesc.density = density;
    actorDesc.globalPose.t = position;
    ASSERTION(actorDesc.isValid());
    return gScene->createActor(actorDesc);
}

NxActor* CreateStaticBox(NxVec3 position, NxVec3 halfExtents) {
    NxActorDesc actorDesc;
    NxBoxShapeDesc boxDesc;
    boxDesc.dimensions = halfExtents;
    boxDesc.localPose.t = NxVec3(0, 0, 0);
    actorDesc.shapes.pushBack(&boxDesc);
    actorDesc.globalPose.t = position;
    ASSERTION(actorDesc.isValid());
    return gScene->createActor(actorDesc);
}

NxActor* CreateSphere(NxVec3 position, float radius, float density) {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = radius;
    sphereDesc.localPose.t = NxVec3(0, 0, 0);
    actorDesc.shapes.pushBack(&sphereDesc);
    actorDesc.body = &bodyDesc;
    actorDesc.density = density;
    actorDesc.globalPose.t = position;
    return gScene->createActor(actorDesc);
}

NxActor* CreateStaticSphere(NxVec3 position, float radius) {
    NxActorDesc actorDesc;
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = radius;
    sphereDesc.localPose.t = NxVec3(0, 0, 0);
    actorDesc.shapes.pushBack(&sphereDesc);
    actorDesc.globalPose.t = position;
    return gScene->createActor(actorDesc);
}

NxActor* CreateSphereWithMass(NxVec3 position, float radius, float mass) {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = radius;
    sphereDesc.localPose.t = NxVec3(0, 0, 0);
    sphereDesc.materialIndex = 0;
    actorDesc.shapes.pushBack(&sphereDesc);
    actorDesc.body = &bodyDesc;
    // mass / (4/3 pi r^3), so that the sphere weighs `mass`.
    actorDesc.density = NxGetUtilLib()->NxComputeSphereDensity(radius, mass);
    actorDesc.globalPose.t = position;
    ASSERTION(actorDesc.isValid());
    return gScene->createActor(actorDesc);
}

void RotateActor(NxActor* actor, NxVec3 axis, float angle) {
    NxQuat quaternion;
    quaternion.fromAngleAxis(angle, axis);  // degrees; the axis is normalised
    actor->setGlobalOrientationQuat(quaternion);
}

// --------------------------------------------------------- library factories

NxActor* CreateCapsule(const NxVec3& position, float height, float radius, float density) {
    ASSERTION(0 != gScene);
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    NxCapsuleShapeDesc capsuleDesc;
    capsuleDesc.height = height;
    capsuleDesc.radius = radius;
    // Raised by half its length, so that its lowest point is the actor's origin.
    capsuleDesc.localPose.t = NxVec3(0, height / 2 + radius, 0);
    actorDesc.shapes.pushBack(&capsuleDesc);
    actorDesc.globalPose.t = position;
    if (density != 0) {
        actorDesc.body = &bodyDesc;
        actorDesc.density = density;
    }
    return gScene->createActor(actorDesc);
}

NxActor* CreateCompoundActor() {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;

    NxBoxShapeDesc boxShape;
    boxShape.dimensions = NxVec3(1, 1, 1);
    boxShape.localPose.t = NxVec3(1.5f, 0, 0);
    ASSERTION(boxShape.isValid());
    actorDesc.shapes.pushBack(&boxShape);

    // Lying along the local X axis: turned 90 degrees about Z.
    NxCapsuleShapeDesc capsuleDesc;
    capsuleDesc.radius = 0.8f;
    capsuleDesc.height = 1.0f;
    capsuleDesc.localPose.t = NxVec3(0, 0, 0);
    NxQuat quaternion(90, NxVec3(0, 0, 1));
    NxMat33 m(quaternion);
    capsuleDesc.localPose.M = m;
    ASSERTION(capsuleDesc.isValid());
    actorDesc.shapes.pushBack(&capsuleDesc);

    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = 1.0f;
    sphereDesc.localPose.t = NxVec3(-1.5f, 0, 0);
    ASSERTION(sphereDesc.isValid());
    actorDesc.shapes.pushBack(&sphereDesc);

    actorDesc.body = &bodyDesc;
    actorDesc.density = 1.0f;
    actorDesc.globalPose.t = NxVec3(5, 0, 0);
    ASSERTION(actorDesc.isValid());
    NxActor* pActor = gScene->createActor(actorDesc);
    ASSERTION(pActor);
    return pActor;
}

namespace {

// A dynamic convex actor (density 1) cooked from eight points of a solid of
// half height Y centred on `position`. The hull is built in world
// coordinates and the shape raised by Y, so the solid's base lies at the
// height of `position`; the actor's own frame is the world's.
NxActor* CreateConvexActor(const NxVec3& position, NxVec3 (&verts)[8], float Y) {
    for (NxVec3& v : verts) v += position;

    // Kept for the shape's lifetime in its userData: after saveToDesc it
    // describes the cooked mesh, whose arrays it points to.
    NxConvexMeshDesc* convexDesc = new NxConvexMeshDesc;
    ASSERTION(convexDesc);
    convexDesc->numVertices = 8;
    convexDesc->pointStrideBytes = sizeof(NxVec3);
    convexDesc->points = verts;
    convexDesc->flags = NX_CF_COMPUTE_CONVEX;

    NxConvexShapeDesc convexShapeDesc;
    convexShapeDesc.localPose.t = NxVec3(0, Y, 0);
    convexShapeDesc.userData = convexDesc;

    NxInitCooking();
    MemoryWriteBuffer buf;
    NxConvexMesh* pMesh = nullptr;
    // A failed cook leaves the buffer empty: there is nothing to read back.
    if (NxCookConvexMesh(*convexDesc, buf)) {
        MemoryReadBuffer readBuffer(buf.data, buf.currentSize);
        pMesh = gPhysicsSDK->createConvexMesh(readBuffer);
    }
    ASSERTION(pMesh);
    convexShapeDesc.meshData = pMesh;
    NxCloseCooking();

    if (!pMesh) {
        delete convexDesc;  // nothing refers to it: it pointed at the points above
        return nullptr;
    }
    pMesh->saveToDesc(*convexDesc);
    ASSERTION(convexShapeDesc.isValid());

    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    actorDesc.shapes.pushBack(&convexShapeDesc);
    actorDesc.body = &bodyDesc;
    actorDesc.density = 1.0f;
    actorDesc.globalPose.t = NxVec3(0, 0, 0);
    ASSERTION(actorDesc.isValid());
    NxActor* actor = gScene->createActor(actorDesc);
    ASSERTION(actor);
    return actor;
}

}  // namespace

NxActor* CreateTruncatedPyramid(NxVec3 position, float X, float Y, float Z) {
    // The base is twice as wide as the top.
    NxVec3 verts[8] = {NxVec3(X, -Y, -Z),
                       NxVec3(-X, -Y, -Z),
                       NxVec3(-X, -Y, Z),
                       NxVec3(X, -Y, Z),
                       NxVec3(0.5f * X, Y, -0.5f * Z),
                       NxVec3(-0.5f * X, Y, -0.5f * Z),
                       NxVec3(-0.5f * X, Y, 0.5f * Z),
                       NxVec3(0.5f * X, Y, 0.5f * Z)};
    return CreateConvexActor(position, verts, Y);
}

NxActor* CreateWedgeActor(NxVec3 position, float X, float Y, float Z) {
    // As the truncated pyramid, with the top face spanning x from 0.5 X to 0.8 X.
    NxVec3 verts[8] = {NxVec3(X, -Y, -Z),
                       NxVec3(-X, -Y, -Z),
                       NxVec3(-X, -Y, Z),
                       NxVec3(X, -Y, Z),
                       NxVec3(0.5f * X, Y, -0.5f * Z),
                       NxVec3(0.8f * X, Y, -0.5f * Z),
                       NxVec3(0.8f * X, Y, 0.5f * Z),
                       NxVec3(0.5f * X, Y, 0.5f * Z)};
    return CreateConvexActor(position, verts, Y);
}

NxActor* CreateTriangleMeshBox(NxVec3 position) {
    // A cube of half extents (1, 1, 1), outward triangles.
    NxVec3 verts[8] = {NxVec3(-1, -1, -1), NxVec3(1, -1, -1), NxVec3(-1, 1, -1), NxVec3(1, 1, -1),
                       NxVec3(-1, -1, 1),  NxVec3(1, -1, 1),  NxVec3(-1, 1, 1),  NxVec3(1, 1, 1)};
    for (NxVec3& v : verts) v += position;
    const NxU32 indices[12 * 3] = {1, 2, 3, 0, 2, 1, 5, 4, 1, 1, 4, 0, 1, 3, 5, 3, 7, 5,
                                   3, 2, 7, 2, 6, 7, 2, 0, 6, 4, 6, 0, 7, 4, 5, 7, 6, 4};

    // Kept for the shape's lifetime in its userData (the drawers read the
    // mesh through it): after saveToDesc it points to the mesh's arrays.
    NxTriangleMeshDesc* triangleMeshDesc = new NxTriangleMeshDesc;
    ASSERTION(triangleMeshDesc);
    triangleMeshDesc->numVertices = 8;
    triangleMeshDesc->numTriangles = 12;
    triangleMeshDesc->pointStrideBytes = sizeof(NxVec3);
    triangleMeshDesc->triangleStrideBytes = 3 * sizeof(NxU32);
    triangleMeshDesc->points = verts;
    triangleMeshDesc->triangles = indices;
    triangleMeshDesc->flags = 0;

    NxInitCooking();
    MemoryWriteBuffer buf;
    NxTriangleMesh* mesh = nullptr;
    if (NxCookTriangleMesh(*triangleMeshDesc, buf)) {
        MemoryReadBuffer readBuffer(buf.data, buf.currentSize);
        mesh = gPhysicsSDK->createTriangleMesh(readBuffer);
    } else {
        ASSERTION(false);
    }
    NxCloseCooking();

    NxTriangleMeshShapeDesc tmsd;
    tmsd.meshData = mesh;
    tmsd.userData = triangleMeshDesc;
    tmsd.localPose.t = NxVec3(0, 1, 0);
    tmsd.meshPagingMode = NX_MESH_PAGING_AUTO;
    ASSERTION(tmsd.isValid());

    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&tmsd);
    actorDesc.globalPose.t = NxVec3(3, 0, 0);

    if (!mesh) {
        delete triangleMeshDesc;  // nothing refers to it: it pointed at the arrays above
        return nullptr;
    }
    mesh->saveToDesc(*triangleMeshDesc);
    ASSERTION(actorDesc.isValid());
    NxActor* actor = gScene->createActor(actorDesc);
    ASSERTION(actor);
    return actor;
}
