#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/NxPhysics.h"

namespace {

TEST(UtilLib, BoxCornersAndTwelveEdges) {
    NxBox box;
    box.center.set(1, 2, 3);
    box.extents.set(1, 2, 3);
    box.rot.fromQuat(NxQuat(90, NxVec3(0, 0, 1)));
    NxVec3 pts[8];
    ASSERT_TRUE(NxGetUtilLib()->NxComputeBoxPoints(box, pts));
    for (auto& p : pts) {
        NxVec3 local = box.rot.multiplyByTranspose(p - box.center);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(local[k]), box.extents[k], 1e-5f);
    }
    const NxU32* e = NxGetUtilLib()->NxGetBoxEdges();
    std::set<std::pair<NxU32, NxU32>> edges;
    for (int i = 0; i < 12; ++i) {
        NxVec3 d = box.rot.multiplyByTranspose(pts[e[2 * i]] - pts[e[2 * i + 1]]);
        int axesDiffering = 0;  // an edge changes exactly one coordinate
        for (int k = 0; k < 3; ++k) axesDiffering += std::fabs(d[k]) > 1e-4f;
        EXPECT_EQ(axesDiffering, 1);
        edges.insert(std::minmax(e[2 * i], e[2 * i + 1]));
    }
    EXPECT_EQ(edges.size(), 12u);
}

TEST(UtilLib, TangentsArePerpendicularUnitVectors) {
    for (NxVec3 n : {NxVec3(0, 3, 0), NxVec3(1, 0, 0), NxVec3(0, 0, -2), NxVec3(1, 1, 1), NxVec3(0.001f, 1, 0)}) {
        NxVec3 t1, t2;
        NxGetUtilLib()->NxNormalToTangents(n, t1, t2);
        EXPECT_NEAR(t1.magnitude(), 1, 1e-5f);
        EXPECT_NEAR(t2.magnitude(), 1, 1e-5f);
        EXPECT_NEAR(t1.dot(n), 0, 1e-5f);
        EXPECT_NEAR(t2.dot(n), 0, 1e-5f);
        EXPECT_NEAR(t1.dot(t2), 0, 1e-5f);
    }
}

TEST(UtilLib, BoundingSphereAndSphereDensity) {
    NxVec3 pts[] = {NxVec3(-1, 0, 0), NxVec3(3, 0, 0), NxVec3(1, 1, 0), NxVec3(1, -1, 0.5f)};
    NxSphere s;
    ASSERT_TRUE(NxGetUtilLib()->NxComputeSphere(s, 4, pts));
    for (auto& p : pts) EXPECT_LE((p - s.center).magnitude(), s.radius * 1.00001f);
    EXPECT_FALSE(NxGetUtilLib()->NxComputeSphere(s, 0, pts));
    // 2 kg in a sphere of 0.45 m: 2 / (4/3 pi 0.45^3) = 5.2397 kg/m^3.
    EXPECT_NEAR(NxGetUtilLib()->NxComputeSphereDensity(0.45f, 2), 5.2397f, 1e-3f);
}

}  // namespace
