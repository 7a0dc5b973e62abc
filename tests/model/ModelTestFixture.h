// Every model test starts in a fresh scratch directory with empty registries
// and leaves them empty.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "support/ConsoleCapture.h"
#include "support/ScratchDirectory.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRegistries();
        scratch = std::make_unique<ScratchDirectory>();
    }
    void TearDown() override {
        ClearRegistries();
        scratch.reset();
    }

    static void ClearRegistries() {
        FreeObjects(nullptr);
        ConsoleCapture discard;
        PrintAndFreeLibrary();
    }

    static void Write(const std::string& name, const std::string& content) { ScratchDirectory::Write(name, content); }

    std::unique_ptr<ScratchDirectory> scratch;
};
