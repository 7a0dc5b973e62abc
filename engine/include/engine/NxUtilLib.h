// Geometric helpers of the engine.
#pragma once

#include "engine/NxFoundation.h"

class NxJointDesc;

class NxUtilLib {
public:
    // The eight corners of a box, in the order of NxGetBoxEdges' indices.
    virtual bool NxComputeBoxPoints(const NxBox& box, NxVec3* points) const = 0;
    // 24 indices: the twelve edges of the box as pairs of corner indices.
    virtual const NxU32* NxGetBoxEdges() const = 0;
    // Two unit directions perpendicular to `n` and to each other.
    virtual void NxNormalToTangents(const NxVec3& n, NxVec3& t1, NxVec3& t2) const = 0;
    // A sphere enclosing the points; false when there are none.
    virtual bool NxComputeSphere(NxSphere& sphere, NxU32 nbVerts, const NxVec3* verts) const = 0;
    // The density of a solid sphere of `radius` with `mass`: mass / (4/3 pi r^3).
    virtual NxF32 NxComputeSphereDensity(NxF32 radius, NxF32 mass) const = 0;
    // Joint descriptors: world anchor / axis into each actor's frame.
    virtual void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) const = 0;
    virtual void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) const = 0;

protected:
    virtual ~NxUtilLib() {}
};

NxUtilLib* NxGetUtilLib();
