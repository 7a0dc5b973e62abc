// The SDK object: creation and release of the engine, scenes and meshes.
#pragma once

#include "engine/NxScene.h"
#include "engine/NxStream.h"

// The interface version this layer implements; creation refuses any other.
constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02080400;

enum NxSDKCreateError {
    NXCE_NO_ERROR = 0,
    NXCE_RUNTIME_NOT_FOUND = 1,   // the runtime could not be found
    NXCE_WRONG_VERSION = 2,       // the requested interface version is not this one
    NXCE_DESCRIPTOR_INVALID = 3,  // the SDK descriptor or the application identifier is invalid
    NXCE_CONNECTION_ERROR = 4,
    NXCE_RESET_ERROR = 5,
    NXCE_IN_USE_ERROR = 6,
};

class NxPhysicsSDKDesc {
public:
    NxPhysicsSDKDesc() { setToDefault(); }
    void setToDefault() { flags = 0; }
    bool isValid() const { return true; }
    NxU32 flags;  // reserved; 0
};

class NxPhysicsSDK {
public:
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;  // null for an invalid descriptor
    virtual void releaseScene(NxScene& scene) = 0;              // releases its actors and joints
    virtual NxU32 getNbScenes() const = 0;

    // Meshes from cooked streams; null when the stream is not a valid cooked mesh.
    virtual NxConvexMesh* createConvexMesh(const NxStream& stream) = 0;
    virtual void releaseConvexMesh(NxConvexMesh& mesh) = 0;
    virtual NxTriangleMesh* createTriangleMesh(const NxStream& stream) = 0;
    virtual void releaseTriangleMesh(NxTriangleMesh& mesh) = 0;

protected:
    virtual ~NxPhysicsSDK() {}
};

// Creates the engine. Returns null (and sets *errorCode) when `sdkVersion` is
// not NX_PHYSICS_SDK_VERSION, or when `applicationId` is not a GUID of 36
// characters (8-4-4-4-12 hexadecimal digits separated by hyphens).
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* outputStream = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxSDKCreateError* errorCode = nullptr, const char* applicationId = nullptr);
// Releases the engine and everything it still owns.
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);
