// The frame drawn from geometry built once (solids, grid, glyph lists)
// against the frame drawn as before (app/peer: the toolkit's sphere on every
// call, immediate-mode boxes and grid, the toolkit's glyphs): the same
// pixels, for the machine as it starts, with thrown spheres in flight and at
// rest, and from other camera angles.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/FrameLoop.h"
#include "app/Input.h"
#include "app/peer/ImmediateFrame.h"
#include "render/GL.h"
#include "support/Pixels.h"

namespace {

class CachedFrame : public AppWorld {
protected:
    // Both frames of the scene as it stands (paused, so neither steps it),
    // and how many pixels differ.
    void ExpectSameFrame() {
        gPaused = true;
        DrawFrame();  // counts the frame: the overlay text is now fixed for both
        const Frame kept = Frame::Read();
        DrawImmediateFrame();
        const Frame before = Frame::Read();
        int differ = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) differ += !(kept.at(x, y) == before.at(x, y));
        EXPECT_EQ(differ, 0) << "pixels that differ out of " << kept.width() * kept.height();

        // The comparison sees a real frame: ground, shadows and the overlay's white text.
        EXPECT_GT(before.CountNear(NxVec3(0.1f, 0.2f, 0.3f)), 10000) << "ground";
        EXPECT_GT(before.CountNear(NxVec3(0.05f, 0.1f, 0.15f)), 1000) << "shadows";
        EXPECT_GT(before.Count(0, 0, 400, 50, [](const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 50)
            << "frame rate and banner";
    }
};

TEST_F(CachedFrame, TheMachineAsItStartsLooksAsItDid) { ExpectSameFrame(); }

TEST_F(CachedFrame, ThrownSpheresAndTheirShadowsLookAsTheyDid) {
    // A sphere thrown every fifth frame for two seconds: some in flight, some
    // landed on the course and the ground, each with its shadow.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 5 == 0) ThrowSphere();
        StepPhysics();
    }
    ExpectSameFrame();

    // From above and to the side, where the shadows spread out, and close up.
    gCameraAngleX = 60.0f;
    gCameraAngleY = -35.0f;
    ExpectSameFrame();
    gCameraZoom = -12.0f;
    ExpectSameFrame();
}

}  // namespace
