// Which callbacks ask the toolkit for a redraw: the keyboard callback does
// not (the idle callback redraws anyway), the special-key, release and
// motion callbacks do.
#include <gtest/gtest.h>

#include <functional>

#include "AppFixture.h"
#include "app/Camera.h"
#include "app/Input.h"
#include "render/GL.h"

#include <GL/freeglut_ext.h>  // glutMainLoopEvent, after the toolkit header

namespace {

int redraws = 0;

class Redraw : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        glutDisplayFunc([] { ++redraws; });
        Settle();
    }
    void TearDown() override {
        glutDisplayFunc([] {});
        AppWorld::TearDown();
    }
    // Lets the toolkit run what is pending, and clears the count.
    void Settle() {
        for (int i = 0; i < 3; ++i) glutMainLoopEvent();
        redraws = 0;
    }
    // Whether `input` made the toolkit redraw the window.
    bool Redraws(const std::function<void()>& input) {
        Settle();
        input();
        glutMainLoopEvent();
        return redraws > 0;
    }
};

TEST_F(Redraw, OnlyTheKeyboardCallbackLeavesRedrawingToTheIdleCallback) {
    EXPECT_FALSE(Redraws([] { KeyboardCallback('p', 0, 0); }));
    EXPECT_FALSE(Redraws([] { KeyboardCallback('n', 0, 0); }));
    EXPECT_TRUE(Redraws([] { SpecialKeyCallback(GLUT_KEY_LEFT, 0, 0); }));
    EXPECT_TRUE(Redraws([] { SpecialKeyCallback(GLUT_KEY_F1, 0, 0); }));
    EXPECT_TRUE(Redraws([] { SpecialKeyUpCallback(GLUT_KEY_LEFT, 0, 0); }));
    EXPECT_TRUE(Redraws([] { MotionCallback(10, 10); }));
}

}  // namespace
