/*
 * Turns a loaded OBJ model into an engine actor. The constructor loads and scales the model, then
 * either picks up to 256 extreme vertices and cooks them into a convex actor, or joins every
 * mesh's vertices and triangles into one static triangle-mesh actor. Both builders cook into a
 * MemoryWriteBuffer between NxInitCooking and NxCloseCooking, and hand the engine a
 * MemoryReadBuffer over those bytes. The actor is named and turned only after a builder succeeds.
 */
#include "cooking/Mesh.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "base/Assertion.h"
#include "cooking/Stream.h"
#include "engine/NxCooking.h"
#include "model/ObjLoader.h"

namespace {

constexpr std::size_t kMaxHullPoints = 256;  // selected
// One below kMaxHullPoints, so a full selection of 256 points is cut to 255 in createConvexActor.
constexpr NxU32 kMaxCookedPoints = 255;      // handed to the cooker
constexpr float kModelScale = 1.5f;

// An element of the selection's working lists.
struct Point {
    float x, y, z;
};

// The triangle-mesh descriptor a shape's userData points to, with the arrays
// it was cooked from; lives as long as the shape.
struct CookedTriangleMesh {
    NxTriangleMeshDesc desc;  // first member: userData points here
    std::vector<NxVec3> points;
    std::vector<NxU32> indices;
};

}  // namespace

Mesh::Mesh(std::string fileName, NxVec3 position, float mass, bool convex, NxPhysicsSDK* sdk, NxScene* scene) {
    model = LoadOBJ(std::move(fileName), true);
    if (model == nullptr) return;
    ScaleObject(model, kModelScale);
    if (convex) {
        hullPoints = selectHullPoints(model);
        // An empty selection skips cooking and leaves actor null.
        if (!hullPoints.empty()) actor = createConvexActor(position, mass, hullPoints, sdk, scene);
    } else {
        actor = createTriangleMeshActor(position, sdk, scene);
    }
    if (actor == nullptr) return;
    actor->setName("mesh");
    NxQuat q;
    q.fromAngleAxis(180, NxVec3(0, 1, 0));
    actor->setGlobalOrientationQuat(q);
}

std::vector<NxVec3> Mesh::selectHullPoints(OBJ* model) {
    std::vector<Point> allVerts;
    for (const MESH* mesh : model->meshes) {
        if (mesh == nullptr) continue;
        for (const VERT& v : mesh->vertices) allVerts.push_back({v.x, v.y, v.z});
    }
    const std::size_t total = allVerts.size();
    if (total == 0) return {};
    const std::size_t budget = std::min(total, kMaxHullPoints);

    // Sorts the shared allVerts in place and returns a copy, so each call below keeps its own
    // ordering even though the next call reorders the list; extent is the spread between the
    // lowest and highest value on that axis.
    auto sortedBy = [&allVerts](float Point::*axis, float* extent) {
        std::sort(allVerts.begin(), allVerts.end(),
                  [axis](const Point& a, const Point& b) { return a.*axis < b.*axis; });
        *extent = std::fabs(allVerts.back().*axis - allVerts.front().*axis);
        return allVerts;
    };
    float extentX, extentY, extentZ;
    const std::vector<Point> sortedByX = sortedBy(&Point::x, &extentX);
    const std::vector<Point> sortedByY = sortedBy(&Point::y, &extentY);
    const std::vector<Point> sortedByZ = sortedBy(&Point::z, &extentZ);
    std::cout << "-- " << extentX << " " << extentY << " " << extentZ << " -- "
              << "\n";

    const float extentSum = extentX + extentY + extentZ;
    // The negated test is also true for NaN, so isfinite only has to reject infinities; a zero sum
    // would divide by zero on the next line.
    if (!(extentSum > 0) || !std::isfinite(extentSum)) return {};  // coincident or unbounded vertices
    const float scale = static_cast<float>(budget) / extentSum;
    // Shares are truncated and the shortfall goes to X: with 1000 vertices and extents 1, 1, 1 the
    // scale is 85.33, the shares come out 85 each, and X gets the missing 1, making 86, 85, 85.
    int shareX = static_cast<int>(extentX * scale);
    const int shareY = static_cast<int>(extentY * scale);
    const int shareZ = static_cast<int>(extentZ * scale);
    const int budgetInt = static_cast<int>(budget);
    if (shareX + shareY + shareZ < budgetInt) shareX += budgetInt - (shareX + shareY + shareZ);

    std::vector<NxVec3> pts;
    // Steps by two and adds one low and one high point per step, so a share s adds s rounded up to
    // even: 86, 85, 85 add 86 each. Indices stay in range because i < share <= budget <= total. A
    // vertex can be extreme on several axes, so pts may hold repeats.
    auto take = [&pts, total](const std::vector<Point>& sorted, int share) {
        for (int i = 0; i < share; i += 2) {
            const Point& low = sorted[static_cast<std::size_t>(i)];
            const Point& high = sorted[total - 1 - static_cast<std::size_t>(i)];
            pts.emplace_back(low.x, low.y, low.z);
            pts.emplace_back(high.x, high.y, high.z);
        }
    };
    take(sortedByX, shareX);
    take(sortedByY, shareY);
    take(sortedByZ, shareZ);
    // Rounding up can overshoot (258 in the example); cutting the end drops Z points first.
    if (pts.size() > budget) pts.resize(budget);
    return pts;
}

NxActor* Mesh::createConvexActor(const NxVec3& position, float mass, std::vector<NxVec3> points, NxPhysicsSDK* sdk,
                                 NxScene* scene) {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    // At 256 points or more only the first 255 are cooked.
    const NxU32 n = points.size() < kMaxHullPoints ? static_cast<NxU32>(points.size()) : kMaxCookedPoints;

    NxConvexMeshDesc convexDesc;
    convexDesc.numVertices = n;
    convexDesc.pointStrideBytes = sizeof(NxVec3);
    convexDesc.points = points.data();
    convexDesc.flags = NX_CF_COMPUTE_CONVEX;

    NxConvexShapeDesc convexShapeDesc;
    NxInitCooking(nullptr, nullptr);
    MemoryWriteBuffer buf;
    if (!NxCookConvexMesh(convexDesc, buf)) {
        std::cout << "nao deu essa mesh\n";
        NxCloseCooking();
        return nullptr;
    }
    // createConvexMesh reads the cooked bytes here, while buf is still alive.
    MemoryReadBuffer reader(buf.data, buf.currentSize);
    convexShapeDesc.meshData = sdk->createConvexMesh(reader);
    NxCloseCooking();

    convexShapeDesc.localPose.t = NxVec3(0, 0, 0);
    actorDesc.shapes.push_back(&convexShapeDesc);
    // Mass 0 leaves body null, giving a static actor. Otherwise bodyDesc.mass stays 0, so the
    // density is used: the density at which a sphere bounding the cooked points weighs mass.
    if (mass != 0) {
        actorDesc.body = &bodyDesc;
        NxSphere sphere;
        NxGetUtilLib()->NxComputeSphere(sphere, n, points.data());
        actorDesc.density = NxGetUtilLib()->NxComputeSphereDensity(sphere.radius, mass);
    }
    actorDesc.globalPose.t = position;
    return scene->createActor(actorDesc);
}

NxActor* Mesh::createTriangleMeshActor(NxVec3 position, NxPhysicsSDK* sdk, NxScene* scene) {
    // nothrow turns an allocation failure into a null pointer, which the assertion and the early
    // return handle.
    std::unique_ptr<CookedTriangleMesh> cooked(new (std::nothrow) CookedTriangleMesh);
    NxTriangleMeshDesc* triangleMeshDesc = cooked ? &cooked->desc : nullptr;
    ASSERTION(triangleMeshDesc);
    if (triangleMeshDesc == nullptr) return nullptr;

    // One vertex array for all meshes; each face's local indices are offset
    // by the vertices of the meshes before its own.
    std::cout << model->meshes.size() << "\n";
    NxU32 numTriangles = 0;
    for (std::size_t i = 0; i < model->meshes.size(); ++i) {
        std::cout << "mesh " << i << "\n";
        const MESH* mesh = model->meshes[i];
        if (mesh == nullptr) continue;
        // Taken before this mesh's vertices are appended below, so it counts only earlier meshes:
        // if mesh 0 has 4 vertices, mesh 1's face (0, 1, 2) becomes 4, 5, 6.
        const NxU32 offset = static_cast<NxU32>(cooked->points.size());
        for (const FACE& face : mesh->faces) {
            if (face.count < 3 || face.vertIndices.size() < 3) continue;
            // Only the first three corners are checked and used, so a quad gives one triangle, and
            // a face naming a vertex outside its own mesh is dropped.
            const bool named = std::all_of(face.vertIndices.begin(), face.vertIndices.begin() + 3, [mesh](int v) {
                return v >= 0 && static_cast<std::size_t>(v) < mesh->vertices.size();
            });
            if (!named) continue;
            for (int corner = 0; corner < 3; ++corner)
                cooked->indices.push_back(offset + static_cast<NxU32>(face.vertIndices[corner]));
            ++numTriangles;
        }
        for (const VERT& v : mesh->vertices) cooked->points.emplace_back(v.x, v.y, v.z);
    }
    std::cout << "totalFaces = " << numTriangles << "\n";

    triangleMeshDesc->numVertices = static_cast<NxU32>(cooked->points.size());
    triangleMeshDesc->numTriangles = numTriangles;
    triangleMeshDesc->pointStrideBytes = sizeof(NxVec3);
    triangleMeshDesc->triangleStrideBytes = 3 * sizeof(NxU32);
    // These pointers refer into cooked's vectors, which are not changed after this point.
    triangleMeshDesc->points = cooked->points.data();
    triangleMeshDesc->triangles = cooked->indices.data();
    triangleMeshDesc->flags = 0;

    NxInitCooking(nullptr, nullptr);
    MemoryWriteBuffer buf;
    NxTriangleMesh* triangleMesh = nullptr;
    if (NxCookTriangleMesh(*triangleMeshDesc, buf)) {
        MemoryReadBuffer reader(buf.data, buf.currentSize);
        triangleMesh = sdk->createTriangleMesh(reader);
    }
    // Cooking is closed on both the failure path and the success path.
    NxCloseCooking();
    if (triangleMesh == nullptr) return nullptr;

    NxTriangleMeshShapeDesc tmsd;
    tmsd.meshData = triangleMesh;
    tmsd.userData = triangleMeshDesc;
    tmsd.localPose.t = NxVec3(0, 0, 0);
    tmsd.meshPagingMode = NX_MESH_PAGING_AUTO;

    NxActorDesc actorDesc;
    ASSERTION(tmsd.isValid());
    actorDesc.shapes.push_back(&tmsd);
    actorDesc.body = nullptr;  // always static
    actorDesc.globalPose.t = position;
    triangleMesh->saveToDesc(*triangleMeshDesc);

    ASSERTION(actorDesc.isValid());
    NxActor* actor = scene->createActor(actorDesc);
    ASSERTION(actor);
    // Ownership passes to the shape only when the actor exists; any earlier return frees cooked
    // through the unique_ptr.
    if (actor != nullptr) cooked.release();  // the shape's userData from now on
    return actor;
}
