// Records through which an engine object hands its current render geometry
// to a drawer: a triangle mesh (positions, normals, indices) or a particle
// cloud. The buffers belong to the reporting object and stay valid until its
// next simulate; the drawer only reads them. No object of this layer reports
// them yet; cloth, soft bodies, fluids or emitters would implement the two
// source interfaces below.
#pragma once

#include "engine/NxFoundation.h"

// A triangle mesh in the reporting object's own buffers, world coordinates.
struct NxMeshData {
    void* positions = nullptr;      // NxVec3 per vertex
    void* normals = nullptr;        // NxVec3 per vertex, unit length
    NxU32 positionStrideBytes = 0;  // bytes between positions; 12 when packed
    NxU32 normalStrideBytes = 0;    // bytes between normals; 12 when packed
    NxU32 maxVertices = 0;          // capacity of both vertex buffers
    NxU32* vertexCount = nullptr;   // vertices in use now
    void* indices = nullptr;        // 32-bit vertex indices, three per triangle
    NxU32 indexStrideBytes = 0;     // bytes between indices; 4 when packed
    NxU32 maxIndices = 0;           // capacity of the index buffer
    NxU32* indexCount = nullptr;    // indices in use now (three per triangle)
};

// A cloud of particles in the reporting object's own buffers.
struct NxParticleData {
    NxU32* particleCount = nullptr;  // particles in use now; null: none reported
    NxF32* positions = nullptr;      // three floats per particle, world coordinates (m)
    NxF32* velocities = nullptr;     // three floats per particle (m/s); may be null
    NxF32* lifetimes = nullptr;      // seconds left per particle; may be null
    NxF32* densities = nullptr;      // per particle (kg/m^3); may be null
    NxU32* ids = nullptr;            // stable identifier per particle; may be null
    NxU32* flags = nullptr;          // per-particle state bits; may be null
    NxU32 maxParticles = 0;          // capacity of the buffers
    NxU32 positionStrideBytes = 0;   // bytes between positions; 12 when packed
    NxU32 velocityStrideBytes = 0;   // bytes between velocities; 12 when packed
};

// An engine object whose render geometry is a triangle mesh.
class NxMeshDataSource {
public:
    virtual NxMeshData getMeshData() const = 0;

protected:
    virtual ~NxMeshDataSource() {}
};

// An engine object whose render geometry is a particle cloud.
class NxParticleSource {
public:
    virtual NxParticleData getParticleData() const = 0;

protected:
    virtual ~NxParticleSource() {}
};
