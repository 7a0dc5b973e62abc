// The SDK object: owns the scenes and the cooked meshes made through it.
#pragma once

#include <memory>
#include <vector>

#include "engine/NxPhysicsSDK.h"

class Scene;

class Sdk final : public NxPhysicsSDK {
public:
    ~Sdk() override;

    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    NxU32 getNbScenes() const override { return NxU32(scenes.size()); }

    NxConvexMesh* createConvexMesh(const NxStream& stream) override;
    void releaseConvexMesh(NxConvexMesh& mesh) override;
    NxTriangleMesh* createTriangleMesh(const NxStream& stream) override;
    void releaseTriangleMesh(NxTriangleMesh& mesh) override;

private:
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<NxConvexMesh*> convexMeshes;      // destroyed with DestroyConvexMesh
    std::vector<NxTriangleMesh*> triangleMeshes;  // destroyed with DestroyTriangleMesh
};

// True for a 36-character GUID: 8-4-4-4-12 hexadecimal digits and hyphens.
bool IsApplicationIdentifier(const char* id);
