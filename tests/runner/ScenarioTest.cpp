// Scenario files as users write them, right and wrong: every mistake is
// reported with the file and the line or the key, and what was expected.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include "runner/Scenario.h"

namespace {

TEST(Scenario, ReadsEveryFieldOfAFile) {
    Scenario s;
    const auto error = ParseScenario(R"({
        "description": "a throw, then the ball pushed down its chute",
        "frames": 900, "hashEvery": 30,
        "camera": {"distance": 45, "angleX": 30, "angleY": -20},
        "events": [
            {"frame": 0, "action": "throw"},
            {"frame": 120, "action": "push", "key": "ctrl+up", "hold": 10, "force": 3500},
            {"frame": 200, "action": "select-next"},
            {"frame": 300, "action": "pause"},
            {"frame": 360, "action": "resume"}
        ]})",
                                     "s.json", s);
    ASSERT_FALSE(error) << error->message;
    EXPECT_EQ(s.frames, 900);
    EXPECT_EQ(s.hashEvery, 30);
    EXPECT_EQ(s.camera.distance, 45);
    EXPECT_EQ(s.camera.angleX, 30);
    EXPECT_EQ(s.camera.angleY, -20);
    ASSERT_EQ(s.events.size(), 5u);
    EXPECT_EQ(s.events[1].action, EventAction::Push);
    EXPECT_EQ(s.events[1].key, GLUT_KEY_UP);
    EXPECT_TRUE(s.events[1].ctrl);
    EXPECT_EQ(s.events[1].hold, 10);
    EXPECT_EQ(s.events[1].force, 3500);
    EXPECT_EQ(s.events[4].action, EventAction::Resume);
    EXPECT_FALSE(CheckScenario(s, "s.json"));
}

// Each mistake, and what its message must name.
TEST(Scenario, NamesTheFileTheLineOrKeyAndWhatWasExpected) {
    struct Case {
        const char* text;
        std::vector<const char*> named;
    } cases[] = {
        {"{\n  \"frames\": 100,\n  \"events\": [ {\"frame\": 1 \"action\": \"throw\"} ]\n}",
         {"f.json:3:", "malformed JSON"}},
        {"{\"frames\": 100,", {"f.json:1:", "malformed JSON"}},
        {"[1, 2]", {"f.json", "expected a JSON object"}},
        {R"({"frames": -5})", {"f.json: frames", ">= 0", "-5"}},
        {R"({"frames": "ten"})", {"f.json: frames", "whole number", "\"ten\""}},
        {R"({"frames": 10, "fram": 3})", {"f.json", "unknown key \"fram\""}},
        {R"({"events": {"frame": 1}})", {"f.json: events", "array"}},
        {R"({"events": [{"action": "throw"}]})", {"events[0]", "missing \"frame\""}},
        {R"({"events": [{"frame": 1, "action": "jump"}]})", {"events[0].action", "throw, push", "\"jump\""}},
        {R"({"events": [{"frame": 1, "action": "push"}]})", {"events[0]", "needs \"key\""}},
        {R"({"events": [{"frame": 1, "action": "push", "key": "space"}]})", {"events[0].key", "ctrl+up", "space"}},
        {R"({"events": [{"frame": 1, "action": "push", "key": "up", "hold": 0}]})", {"events[0].hold", ">= 1"}},
        {R"({"events": [{"frame": 1, "action": "throw", "hold": 3}]})", {"events[0].hold", "only a push"}},
        {R"({"events": [{}, {"frame": 2.5, "action": "throw"}]})", {"events[0]", "missing"}},
        {R"({"events": [{"frame": 1, "action": "throw"}, {"frame": 2.5, "action": "throw"}]})",
         {"events[1].frame", "whole number"}},
        {R"({"camera": {"distance": 0}})", {"camera.distance", "> 0"}},
    };
    for (const Case& c : cases) {
        Scenario s;
        const auto error = ParseScenario(c.text, "f.json", s);
        ASSERT_TRUE(error) << c.text;
        for (const char* part : c.named) EXPECT_NE(error->message.find(part), std::string::npos) << error->message;
    }
}

// Whether the events fit the run, once the file and the command line are in.
TEST(Scenario, RefusesEventsThatDoNotFitTheRun) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        const char* named;  // null: fits
    } cases[] = {
        {"the last frame", {{99, EventAction::Throw}}, nullptr},
        {"past the last frame", {{100, EventAction::Throw}}, "past the last frame"},
        {"released at the end", {{90, EventAction::Push, GLUT_KEY_LEFT, false, 10}}, nullptr},
        {"held past the end", {{90, EventAction::Push, GLUT_KEY_LEFT, false, 11}}, "held for 11 frames"},
        {"resume while running", {{5, EventAction::Resume}}, "not paused"},
        {"pause twice", {{5, EventAction::Pause}, {6, EventAction::Pause}}, "already paused"},
        {"pause, resume, pause", {{5, EventAction::Pause}, {6, EventAction::Resume}, {7, EventAction::Pause}}, nullptr},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.frames = 100;
        s.events = c.events;
        const auto error = CheckScenario(s, "run");
        if (!c.named) {
            EXPECT_FALSE(error) << c.what << ": " << error->message;
        } else {
            ASSERT_TRUE(error) << c.what;
            EXPECT_NE(error->message.find(c.named), std::string::npos) << error->message;
        }
    }
}

TEST(Scenario, ReadsTheCommandLineForms) {
    InputEvent e;
    ASSERT_FALSE(ParseEventOption("--push", "120:ctrl+down:7:2500", EventAction::Push, e));
    EXPECT_EQ(e.frame, 120);
    EXPECT_EQ(e.key, GLUT_KEY_DOWN);
    EXPECT_TRUE(e.ctrl);
    EXPECT_EQ(e.hold, 7);
    EXPECT_EQ(e.force, 2500);
    ASSERT_FALSE(ParseEventOption("--push", "3:left", EventAction::Push, e));
    EXPECT_EQ(e.hold, 1);
    EXPECT_EQ(e.force, 2000);
    for (const char* bad : {"", "x", "-1", "3:", "3:left:0", "3:left:2:-5", "3:left:2:5:6", "3:jump"})
        EXPECT_TRUE(ParseEventOption("--push", bad, EventAction::Push, e)) << bad;
    EXPECT_TRUE(ParseEventOption("--throw", "5:up", EventAction::Throw, e));
    EXPECT_TRUE(ParseEventOption("--throw", "1e3", EventAction::Throw, e));
}

}  // namespace
