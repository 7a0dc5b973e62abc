// The swap-interval switch against a stand-in window system: lazy look-up,
// intervals 1 and 0, "on" when the extension is missing, and a retry after
// a failed look-up. (DebugDataTest runs it against the real GLX context.)
#include <gtest/gtest.h>

#include <cstring>

#include "render/VSync.h"

namespace {

const char* extensionList = nullptr;
bool entryPointsAvailable = true;
int lookUps = 0;
int interval = -1;

int SwapIntervalMESA(unsigned int value) {
    interval = static_cast<int>(value);
    return 0;
}
int GetSwapIntervalMESA() { return interval; }

const char* Extensions() { return extensionList; }
void (*LookUp(const char* name))() {
    ++lookUps;
    if (!entryPointsAvailable) return nullptr;
    if (!std::strcmp(name, "glXSwapIntervalMESA")) return reinterpret_cast<void (*)()>(SwapIntervalMESA);
    if (!std::strcmp(name, "glXGetSwapIntervalMESA")) return reinterpret_cast<void (*)()>(GetSwapIntervalMESA);
    return nullptr;
}

class VSync : public ::testing::Test {
protected:
    void SetUp() override {
        extensionList = "GLX_ARB_create_context GLX_MESA_swap_control GLX_SGI_video_sync";
        entryPointsAvailable = true;
        lookUps = 0;
        interval = 0;
        SetSwapControlPlatform({Extensions, LookUp});
    }
    void TearDown() override { SetSwapControlPlatform(GlxSwapControlPlatform()); }
};

TEST_F(VSync, SetsInterval1Or0AndLooksEachEntryPointUpOnce) {
    EXPECT_FALSE(IsVSyncEnabled());
    SetVSync(true);
    EXPECT_EQ(interval, 1);
    EXPECT_TRUE(IsVSyncEnabled());
    ToggleVSync();
    EXPECT_EQ(interval, 0);
    EXPECT_FALSE(IsVSyncEnabled());
    ToggleVSync();
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(lookUps, 2) << "one look-up for setting, one for reading, kept afterwards";
}

TEST_F(VSync, WithoutTheExtensionNothingIsSetAndSynchronisationReportsOn) {
    for (const char* list :
         {"GLX_ARB_create_context GLX_MESA_swap_control_tear", "", static_cast<const char*>(nullptr)}) {
        extensionList = list;
        SetSwapControlPlatform({Extensions, LookUp});
        interval = 7;
        SetVSync(false);
        EXPECT_TRUE(IsVSyncEnabled());
        ToggleVSync();
        EXPECT_EQ(interval, 7) << (list ? list : "no context");
    }
    EXPECT_EQ(lookUps, 0) << "only a whole extension name counts";
}

TEST_F(VSync, AFailedLookUpIsRetriedOnTheNextCall) {
    entryPointsAvailable = false;
    SetVSync(true);
    EXPECT_EQ(interval, 0);
    EXPECT_TRUE(IsVSyncEnabled()) << "no entry point: reported on";
    entryPointsAvailable = true;
    SetVSync(true);
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(lookUps, 3);
}

}  // namespace
