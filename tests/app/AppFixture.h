// The application as the demonstration runs it: the toolkit window, the
// world InitPhysics builds (ground plane and machine) and every application
// global at its start-up value. Released and reset after each test.
#pragma once

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "physics/PhysicsGlobals.h"

// Every application global back to its start-up value.
void ResetApplicationState();

class AppWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
