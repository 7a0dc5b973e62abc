// The real program under a private Xvfb display: real key and mouse events
// through xdotool, its window read back as screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "DemoSession.h"

namespace {

using namespace std::chrono_literals;
using Pixel = Screenshot::Pixel;

constexpr const char* kTitle = "Iniciando com a Fisica";
// Rows of the overlay text (frame rate and banner); the 3-D view lies below.
constexpr int kOverlayRows = 60;

// Long enough for a few frames of the software renderer on a busy machine.
void LetFramesPass() { std::this_thread::sleep_for(700ms); }

int Count(const Screenshot& s, const std::function<bool(Pixel)>& match, int x0 = 0, int y0 = 0, int x1 = -1,
          int y1 = -1) {
    if (x1 < 0) x1 = s.width;
    if (y1 < 0) y1 = s.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(s.at(x, y))) ++n;
    return n;
}

// Pixels of the 3-D view that differ between two screenshots.
int Changed(const Screenshot& a, const Screenshot& b) {
    int n = 0;
    for (int y = kOverlayRows; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Pixel p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 12) ++n;
        }
    return n;
}

bool PureRed(Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool Yellow(Pixel p) { return p.r > 200 && p.g > 200 && p.b < 60; }
bool White(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

struct Centroid {
    double x = 0, y = 0;
    int n = 0;
};
// Centroid of the pixels matching in `b` that do not match in `a` (or of all matching in `b` when `a` is null).
Centroid NewPixels(const Screenshot* a, const Screenshot& b, bool (*match)(Pixel)) {
    Centroid c;
    for (int y = kOverlayRows; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (match(b.at(x, y)) && !(a && match(a->at(x, y)))) c.x += x, c.y += y, ++c.n;
    if (c.n) c.x /= c.n, c.y /= c.n;
    return c;
}

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<VirtualDisplay>();
        desktop = std::make_unique<Desktop>(display->name());
        demo = std::make_unique<DemoProcess>(PHYSICS_DEMO, display->name());
        window = desktop->FindWindow(kTitle, 60s);
        ASSERT_FALSE(window.empty()) << "no window; stderr: " << demo->StandardError();
        // Without a window manager the toolkit's default position (-1, -1) is
        // taken literally: move the window fully onto the screen.
        ASSERT_TRUE(desktop->Xdotool("windowmove --sync " + window + " 0 0"));
        // Keyboard focus follows the pointer on a bare X server: put it in the window.
        ASSERT_TRUE(desktop->Xdotool("mousemove --sync 512 700"));
        LetFramesPass();
    }
    void TearDown() override {
        demo.reset();
        desktop.reset();
        display.reset();
    }
    Screenshot Grab() {
        Screenshot s = desktop->Grab(window);
        EXPECT_EQ(s.width, 1024);
        EXPECT_EQ(s.height, 768);
        return s;
    }
    bool Do(const std::string& xdotoolArguments) { return desktop->Xdotool(xdotoolArguments); }
    // A drag with `button` (1 left, 2 middle) from (x0, y0) to (x1, y1) in 10 motion steps.
    void Drag(int button, int x0, int y0, int x1, int y1) {
        std::string steps;
        for (int i = 1; i <= 10; ++i)
            steps += " mousemove --sync " + std::to_string(x0 + (x1 - x0) * i / 10) + " " +
                     std::to_string(y0 + (y1 - y0) * i / 10) + " sleep 0.03";
        ASSERT_TRUE(Do("mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown " +
                       std::to_string(button) + " sleep 0.1" + steps + " sleep 0.1 mouseup " + std::to_string(button)));
        LetFramesPass();
    }
    // Orbits to look straight down on the course (+75 degrees about X).
    void LookFromAbove() { Drag(1, 512, 150, 512, 525); }

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<DemoProcess> demo;
    std::string window;
};

TEST_F(Demo, OpensThe1024x768WindowAndDrawsTheGround) {
    const Screenshot s = Grab();
    const int ground =
        Count(s, [](Pixel p) { return std::abs(p.r - 26) <= 3 && std::abs(p.g - 51) <= 3 && std::abs(p.b - 77) <= 3; });
    EXPECT_GT(ground, 20000) << "the ground square, unlit (0.1, 0.2, 0.3)";
    EXPECT_GT(Count(s, White, 20, 8, 200, 22), 20) << "the frame-rate line";
    EXPECT_TRUE(demo->Running());
}

TEST_F(Demo, SpaceAddsASphereAndShowsTheRedArrow) {
    ASSERT_TRUE(Do("key p"));
    LookFromAbove();
    const Screenshot before = Grab();
    ASSERT_TRUE(Do("key space"));
    LetFramesPass();
    const Screenshot after = Grab();
    // Looking down from 30 m, the throw point (-8, 0, 0) is about 177 pixels left of the centre.
    const Centroid arrow = NewPixels(&before, after, PureRed);
    EXPECT_GT(arrow.n, 30) << "the red arrow";
    EXPECT_NEAR(arrow.x, 512 - 177 + 17, 25) << "from (-8, 0, 0) towards (-6.5, 1.5, 0)";
    int sphere = 0;
    for (int y = 384 - 14; y < 384 + 14; ++y)
        for (int x = 335 - 14; x < 335 + 14; ++x) {
            const Pixel p = before.at(x, y), q = after.at(x, y);
            if (!PureRed(q) && std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++sphere;
        }
    EXPECT_GT(sphere, 100) << "a sphere of radius 0.45 at the throw point";
}

TEST_F(Demo, PShowsTheBannerAndStopsMotionAndPAgainResumes) {
    LookFromAbove();
    ASSERT_TRUE(Do("key space"));  // something in flight
    std::this_thread::sleep_for(100ms);
    const Screenshot running1 = Grab();
    std::this_thread::sleep_for(300ms);
    const Screenshot running2 = Grab();
    EXPECT_GT(Changed(running1, running2), 50) << "the scene moves";
    EXPECT_EQ(Count(running2, White, 20, 26, 700, 46), 0) << "no banner while running";

    ASSERT_TRUE(Do("key p"));
    LetFramesPass();
    ASSERT_TRUE(Do("key space"));  // a throw while paused waits for the resume
    LetFramesPass();
    const Screenshot paused1 = Grab();
    LetFramesPass();
    const Screenshot paused2 = Grab();
    EXPECT_EQ(Changed(paused1, paused2), 0) << "nothing moves while paused";
    EXPECT_GT(Count(paused1, White, 20, 26, 700, 46), 200) << "the pause banner";

    ASSERT_TRUE(Do("key p"));
    LetFramesPass();
    const Screenshot resumed1 = Grab();
    std::this_thread::sleep_for(300ms);
    const Screenshot resumed2 = Grab();
    EXPECT_GT(Changed(resumed1, resumed2), 50) << "motion resumes";
    EXPECT_EQ(Count(resumed2, White, 20, 26, 700, 46), 0) << "the banner is gone";
}

TEST_F(Demo, ArrowKeysShowTheYellowArrowAlongThePushWhileHeld) {
    // The ball waits out of view behind its chute; n selects the next
    // selectable actor, the first paddle's hub at (-1, 5, 4), in full view.
    ASSERT_TRUE(Do("key p key n"));
    LetFramesPass();
    const Screenshot idle = Grab();
    const Centroid hub = NewPixels(nullptr, idle, Yellow);
    ASSERT_GT(hub.n, 10) << "the selected hub's yellow outline";
    EXPECT_NEAR(hub.x, 485, 15);
    EXPECT_NEAR(hub.y, 283, 15);

    // The arrow starts at the hub, inside the sweep of its paddle, which can
    // hide part of it: with the scene running, the paddle moves on and the
    // fullest of a few views shows the arrow. The hub is kinematic, so the
    // pushes do not move it and the outline stays where it was.
    ASSERT_TRUE(Do("key p"));
    const auto arrowWhileHeld = [&](const std::string& key) {
        Centroid best;
        EXPECT_TRUE(Do("keydown " + key));
        for (int shot = 0; shot < 5; ++shot) {
            std::this_thread::sleep_for(200ms);
            const Centroid c = NewPixels(&idle, Grab(), Yellow);
            if (c.n > best.n) best = c;
        }
        EXPECT_TRUE(Do("keyup " + key));
        return best;
    };
    const Centroid right = arrowWhileHeld("Right");
    EXPECT_GT(right.n, 30) << "the arrow while Right is held";
    EXPECT_GT(right.x, hub.x + 20) << "pointing along +X from the hub";
    LetFramesPass();
    EXPECT_LT(NewPixels(&idle, Grab(), Yellow).n, 10) << "hidden on release";

    const Centroid lift = arrowWhileHeld("ctrl+Up");
    EXPECT_GT(lift.n, 30);
    EXPECT_LT(lift.y, hub.y - 20) << "Ctrl+Up pushes straight up";
}

TEST_F(Demo, ALeftDragTurnsTheView) {
    ASSERT_TRUE(Do("key p"));
    LetFramesPass();
    const Screenshot before = Grab();
    LetFramesPass();
    EXPECT_EQ(Changed(before, Grab()), 0) << "paused and untouched, the view stands still";
    Drag(1, 400, 500, 500, 500);  // 100 pixels: 20 degrees about Y
    const Screenshot after = Grab();
    EXPECT_GT(Changed(before, after), 1024 * 700 / 10) << "a good part of the view changes";
}

TEST_F(Demo, EscapeEndsTheProcessWithCodeZero) {
    ASSERT_TRUE(Do("key Escape"));
    const std::optional<int> code = demo->WaitForExit(20s);
    ASSERT_TRUE(code.has_value()) << "still running or killed by a signal";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(demo->StandardError(), "");
}

TEST_F(Demo, ClosingTheWindowEndsTheProcessThroughExitWithCodeZero) {
    ASSERT_TRUE(desktop->RequestClose(window));
    const std::optional<int> code = demo->WaitForExit(20s);
    ASSERT_TRUE(code.has_value()) << "still running or killed by a signal";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(demo->StandardError(), "");
}

TEST(EngineFault, ARefusedEngineCreationPrintsTwoLinesAndExitsWithCode1) {
    VirtualDisplay display;
    DemoProcess fault(PHYSICS_DEMO_ENGINE_FAULT, display.name());
    const std::optional<int> code = fault.WaitForExit(60s);
    ASSERT_TRUE(code.has_value()) << "still running or killed by a signal";
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(fault.StandardError(), "Error creating physics device.\nExiting...\n");
    EXPECT_EQ(fault.StandardOutput(), "");
}

}  // namespace
