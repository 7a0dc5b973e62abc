// The engine's geometric helpers.
#include "engine/NxJoint.h"
#include "engine/NxUtilLib.h"

#include <algorithm>
#include <cmath>

namespace {

class UtilLib final : public NxUtilLib {
public:
    bool NxComputeBoxPoints(const NxBox& box, NxVec3* pts) const override {
        // Corner k has the sign pattern of its bits: bit 0 x, bit 1 y, bit 2 z.
        for (int k = 0; k < 8; ++k) {
            NxVec3 local((k & 1) ? box.extents.x : -box.extents.x, (k & 2) ? box.extents.y : -box.extents.y,
                         (k & 4) ? box.extents.z : -box.extents.z);
            pts[k] = box.rot * local + box.center;
        }
        return true;
    }
    const NxU32* NxGetBoxEdges() const override {
        // Pairs of corners that differ in exactly one bit.
        static const NxU32 edges[24] = {0, 1, 2, 3, 4, 5, 6, 7,   // along x
                                        0, 2, 1, 3, 4, 6, 5, 7,   // along y
                                        0, 4, 1, 5, 2, 6, 3, 7};  // along z
        return edges;
    }
    void NxNormalToTangents(const NxVec3& n, NxVec3& t1, NxVec3& t2) const override {
        // Cross with the coordinate axis least aligned with n: never degenerate.
        NxVec3 unit = n;
        if (unit.normalize() == 0) {
            t1.set(1, 0, 0);
            t2.set(0, 0, 1);
            return;
        }
        NxVec3 a = std::fabs(unit.x) < 0.57735f   ? NxVec3(1, 0, 0)
                   : std::fabs(unit.y) < 0.57735f ? NxVec3(0, 1, 0)
                                                  : NxVec3(0, 0, 1);
        t1 = unit.cross(a);
        t1.normalize();
        t2 = unit.cross(t1);
    }
    bool NxComputeSphere(NxSphere& sphere, NxU32 nbVerts, const NxVec3* verts) const override {
        // Centre of the bounding box, radius to the farthest point: encloses
        // every point, within sqrt(3) of the smallest sphere.
        if (nbVerts == 0 || !verts) return false;
        NxVec3 lo = verts[0], hi = verts[0];
        for (NxU32 i = 1; i < nbVerts; ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], verts[i][k]);
                hi[k] = std::max(hi[k], verts[i][k]);
            }
        sphere.center = (lo + hi) * 0.5f;
        float r2 = 0;
        for (NxU32 i = 0; i < nbVerts; ++i) r2 = std::max(r2, (verts[i] - sphere.center).magnitudeSquared());
        sphere.radius = std::sqrt(r2);
        return true;
    }
    NxF32 NxComputeSphereDensity(NxF32 radius, NxF32 mass) const override {
        return mass / ((4.0f / 3.0f) * NxPi * radius * radius * radius);
    }
    void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) const override {
        desc.setGlobalAnchor(anchor);
    }
    void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) const override { desc.setGlobalAxis(axis); }
};

}  // namespace

NxUtilLib* NxGetUtilLib() {
    static UtilLib lib;
    return &lib;
}
