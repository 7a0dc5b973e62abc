// Boxes against boxes: the points about to touch act before they overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/TestWorld.h"

namespace {

// Lowest of the four corners of a box's -Y face (m, world height).
float LowestBottomCorner(NxActor* box, const NxVec3& half) {
    float lowest = 1e9f;
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z}) lowest = std::min(lowest, (box->getGlobalPose() * NxVec3(x, -half.y, z)).y);
    return lowest;
}

}  // namespace

// A plank (2 m long) resting on one end of its bottom face, 6 degrees out of
// line with the block under it, tips down about that end until its far end
// lands: about 2.5 m/s there (from the drop of its centre, 0.10 m, about its
// end edge), 10 mm a sub-step. Bullet's box-box test reports the far end only
// once it overlaps, a sub-step late: the plank was found 4.5 mm deep in the
// block at the end of a frame. The far end is a contact from 2 cm away and
// is stopped at the face.
TEST(BoxContacts, APlankTippingOntoABlockIsStoppedAtTheFaceAtItsFarEnd) {
    TestWorld w({.ground = false});
    w.box(NxVec3(0, -0.5f, 0), NxVec3(3, 0.5f, 3), 0);  // static: its top face at y = 0
    const NxVec3 half(1, 0.1f, 0.5f);
    constexpr float kTilt = 6 * float(M_PI) / 180;
    // The -X end of its bottom face on the block, the +X end 0.21 m up.
    const NxVec3 centre(half.x * std::cos(kTilt) - half.y * std::sin(kTilt),
                        half.x * std::sin(kTilt) + half.y * std::cos(kTilt), 0);
    NxActor* plank = w.box(centre, half, 500);
    plank->setGlobalOrientationQuat(NxQuat(6, NxVec3(0, 0, 1)));
    float deepest = 0;  // m below the block's face
    for (int frame = 0; frame < 120; ++frame) {
        w.step(1);
        deepest = std::max(deepest, -LowestBottomCorner(plank, half));
    }
    EXPECT_LT(LowestBottomCorner(plank, half), 0.001f);  // landed
    EXPECT_LT(deepest, 0.002f);  // to the solver's tolerance (1 mm) and the sub-step's last millimetre
}
