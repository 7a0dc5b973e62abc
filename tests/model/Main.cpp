// The model tests share the test window's OpenGL context, opened before the
// first test runs (not when the tests are only listed): the loaders upload
// textures and build display lists as they read.
#include <gtest/gtest.h>

#include "support/GlTestWindow.h"

namespace {

class OpenTestWindowFirst : public ::testing::Environment {
public:
    void SetUp() override { OpenGlTestWindow(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new OpenTestWindowFirst);
    return RUN_ALL_TESTS();
}
