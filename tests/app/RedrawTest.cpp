// Which callbacks ask the toolkit for a redraw: the keyboard callback does
// not (the idle callback redraws anyway), the special-key, release and
// motion callbacks do.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AppFixture.h"
#include "app/Camera.h"
#include "app/Input.h"
#include "render/GL.h"

#include <GL/freeglut_ext.h>  // glutMainLoopEvent, after the toolkit header
#include <GL/glx.h>           // the toolkit's connection, for a round trip

namespace {

int redraws = 0;

class Redraw : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        glutDisplayFunc([] { ++redraws; });
        // Until the window is on the screen (up to 5 s): the toolkit holds a
        // redraw back until then, and a server busy with other tests shows
        // a new window late.
        glutPostRedisplay();
        for (int i = 0; i < 2500 && redraws == 0; ++i) {
            Pump();
            if (redraws == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(redraws, 0) << "the window never came on the screen";
        Settle();
    }
    void TearDown() override {
        glutDisplayFunc([] {});
        AppWorld::TearDown();
    }
    // Runs what the toolkit has pending, every event the server has sent so
    // far included (a round trip first).
    static void Pump() {
        XSync(glXGetCurrentDisplay(), False);
        glutMainLoopEvent();
    }
    // Lets the toolkit run what is pending, and clears the count.
    void Settle() {
        for (int i = 0; i < 3; ++i) Pump();
        redraws = 0;
    }
    // Whether `input` made the toolkit redraw the window.
    bool Redraws(const std::function<void()>& input) {
        Settle();
        input();
        Pump();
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
