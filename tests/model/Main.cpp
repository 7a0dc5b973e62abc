// The model tests run in one OpenGL context (see GlContext.h).
#include <gtest/gtest.h>

#include "GlContext.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlContextEnvironment);
    return RUN_ALL_TESTS();
}
