// A Wavefront OBJ model as an engine actor: a convex hull of selected model
// vertices for a movable (or static) object, or a static triangle mesh for
// terrain and fixed scenery. The model is kept beside the actor so that it can
// be drawn in the actor's pose.
#pragma once

#include <string>
#include <vector>

#include "engine/NxPhysics.h"
#include "model/ModelRecords.h"

// A value type: copies share the actors and the model, which it does not own
// (the actors belong to the scene, the model to gObjects).
class Mesh {
public:
    // Loads `fileName` with mipmapped textures, scales it by 1.5 and builds its
    // actor at `position`, named "mesh" and turned 180 degrees about Y: convex
    // (dynamic with `mass` in kg, static when `mass` is 0) or a static triangle
    // mesh. Runs on the thread of the OpenGL context (textures are loaded).
    // When the file cannot be loaded, the model has no vertices or no extent,
    // or cooking or the scene fails, `actor` stays null and nothing is turned.
    Mesh(std::string fileName, NxVec3 position, float mass, bool convex, NxPhysicsSDK* sdk, NxScene* scene);

    // At most 256 of the model's vertices, shared among the axes in proportion
    // to the model's extents, each axis taking its 1st, 3rd, 5th... lowest and
    // highest vertices. Prints the extents as "-- x y z -- ". Empty for a model
    // without vertices, or whose extents sum to 0 or are not finite.
    std::vector<NxVec3> selectHullPoints(OBJ* model);

    // A convex actor cooked from the first 255 (at most) of `points`, with its
    // density from their bounding sphere and `mass` (static when 0). Null, after
    // "nao deu essa mesh", when cooking fails; null when the scene refuses it.
    NxActor* createConvexActor(const NxVec3& position, float mass, std::vector<NxVec3> points, NxPhysicsSDK* sdk,
                               NxScene* scene);

    // A static actor with one triangle-mesh shape made of `model`'s faces (one
    // triangle per face, from its first three corners, in the concatenated
    // vertex array; faces that name no three vertices of their mesh are left
    // out). Prints the number of meshes, "mesh i" for each and "totalFaces = n".
    // The shape's userData is a heap NxTriangleMeshDesc describing the cooked
    // mesh, kept as long as the shape. Null when cooking fails.
    NxActor* createTriangleMeshActor(NxVec3 position, NxPhysicsSDK* sdk, NxScene* scene);

    NxActor* actor = nullptr;          // the whole model's actor; null when it could not be built
    std::vector<NxActor*> partActors;  // per MESH of the model, for separately simulated parts; empty
    OBJ* model = nullptr;              // loaded and scaled; null when the file could not be loaded
    std::vector<NxVec3> hullPoints;    // selected for the convex hull; empty for a triangle mesh
};
