// The machine in a browser against the desktop program: one scenario that
// uses every control the page offers (throws, pushes with and without Ctrl,
// the next actor, pause and resume), ending paused with the throw arrow up
// and a camera of its own, played in headless Chromium by web/drive.py and
// here with the desktop's own world, input functions, frame stepping and
// drawing into a real window.
//
// This process runs with the page's trigonometry preloaded (page_trig, see
// CMakeLists.txt), so that it steps bit for bit the page's world; the
// desktop program as built (glibc's) is run as machine_runner beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/FrameLoop.h"  // InitGL, ReshapeCallback, DrawScene
#include "physics/StateHash.h"
#include "runner/Run.h"
#include "runner/RunnerProcess.h"  // ScratchFolder, ReadWholeFile
#include "runner/Scenario.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// 330 frames (5.5 s): the ball's chute, two throws, pushes of the ball and
// of the next actors, a pause with frames run through it, and the last 10
// frames paused, so that the picture shows the banner.
const char* const kScenario = R"({
  "frames": 330, "hashEvery": 30,
  "camera": {"distance": 26, "angleX": 24, "angleY": -28},
  "events": [
    {"frame": 0, "action": "throw"},
    {"frame": 20, "action": "push", "key": "right", "hold": 15},
    {"frame": 60, "action": "select-next"},
    {"frame": 61, "action": "push", "key": "ctrl+up", "hold": 8, "force": 800},
    {"frame": 90, "action": "pause"},
    {"frame": 120, "action": "resume"},
    {"frame": 150, "action": "throw"},
    {"frame": 200, "action": "select-next"},
    {"frame": 201, "action": "push", "key": "down", "hold": 10},
    {"frame": 240, "action": "push", "key": "left", "hold": 5},
    {"frame": 320, "action": "pause"}
  ]
})";

using Image = std::vector<std::uint8_t>;  // RGB, top row first

Image ReadPpm(const std::string& path) {
    const std::string data = ReadWholeFile(path);
    const std::string header = "P6\n1024 768\n255\n";
    if (data.compare(0, header.size(), header) != 0 || data.size() != header.size() + 3 * kWidth * kHeight) return {};
    return Image(data.begin() + static_cast<std::ptrdiff_t>(header.size()), data.end());
}

// The scenario run with the desktop's code; at its last frame the window's
// picture, drawn as the desktop draws it with the overlay of a 60 Hz run.
struct DesktopRun {
    RunResult result;
    Image picture;
};
DesktopRun RunOnDesktop(const Scenario& scenario) {
    DesktopRun run;
    run.result = RunScenario(scenario, [&](int frame) {
        if (frame < scenario.frames) return true;
        UseGlTestWindow(kWidth, kHeight);
        InitGL();
        ReshapeCallback(kWidth, kHeight);
        gCameraZoom = -scenario.camera.distance;
        gCameraAngleX = scenario.camera.angleX;
        gCameraAngleY = scenario.camera.angleY;
        std::snprintf(gFpsText, sizeof gFpsText, "FPS: %3.2f", 60.0);
        DrawScene();
        const Frame window = Frame::Read();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb p = window.at(x, y);
                run.picture.insert(run.picture.end(), {p.r, p.g, p.b});
            }
        return true;
    });
    return run;
}

class WebPage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::strstr(preload, "page_trig")) << "run through ctest: it preloads page_trig";
        folder = new ScratchFolder;
        folder->Write("scenario.json", kScenario);
        Scenario scenario;
        ASSERT_FALSE(ParseScenario(kScenario, "scenario", scenario));
        SortEvents(scenario);
        desktop = new DesktopRun(RunOnDesktop(scenario));

        // The page and the desktop program as built, without the preload.
        const std::string plain = "env -u LD_PRELOAD ";
        std::system((plain + MACHINE_RUNNER + " --quiet --scenario " + (*folder / "scenario.json") + " > " +
                     (*folder / "native.json"))
                        .c_str());
        native = new nlohmann::json(nlohmann::json::parse(ReadWholeFile(*folder / "native.json"), nullptr, false));
        std::system((plain + "python3 " + WEB_DRIVER + " " + WEB_SITE + " --scenario " + (*folder / "scenario.json") +
                     " --picture " + (*folder / "page.ppm") + " --timeout 300 > " + (*folder / "page.json"))
                        .c_str());
        page = new nlohmann::json(nlohmann::json::parse(ReadWholeFile(*folder / "page.json"), nullptr, false));
        pagePicture = new Image(ReadPpm(*folder / "page.ppm"));
    }
    static void TearDownTestSuite() {
        delete native;
        delete pagePicture;
        delete page;
        delete desktop;
        delete folder;
    }
    void SetUp() override {
        ASSERT_TRUE(page->is_object()) << "the driver printed no report";
        ASSERT_TRUE((*page)["ended"].get<bool>()) << "the scenario did not end in the page: " << page->dump();
    }

    static ScratchFolder* folder;
    static DesktopRun* desktop;
    static nlohmann::json* native;
    static nlohmann::json* page;
    static Image* pagePicture;
};
ScratchFolder* WebPage::folder = nullptr;
DesktopRun* WebPage::desktop = nullptr;
nlohmann::json* WebPage::native = nullptr;
nlohmann::json* WebPage::page = nullptr;
Image* WebPage::pagePicture = nullptr;

// Bit for bit: with the same trigonometry, the state hash at every 30th
// frame and at the end equals the desktop's, so the page builds and steps
// the same world through the same inputs, and nothing else (compiler, SSE
// on wasm SIMD) changes a bit.
TEST_F(WebPage, StateHashesEqualTheDesktopsWithTheSameTrigonometry) {
    const nlohmann::json& hashes = (*page)["report"]["hashes"];
    ASSERT_EQ(hashes.size(), desktop->result.hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        char hash[17];
        FormatStateHash(desktop->result.hashes[i].hash, hash);
        EXPECT_EQ(hashes[i]["frame"].get<int>(), desktop->result.hashes[i].frame);
        EXPECT_EQ(hashes[i]["hash"].get<std::string>(), hash) << "at frame " << desktop->result.hashes[i].frame;
    }
}

// The desktop program as built (glibc's trigonometry) starts from the same
// world; from the first step whose sine, cosine or arc tangent glibc rounds
// the other way (1 ulp) the two runs part, and chaos does the rest. Where
// that happens depends on the scenario: this prints it.
TEST_F(WebPage, TheDesktopAsBuiltStartsFromTheSameWorld) {
    ASSERT_TRUE(native->is_object()) << "machine_runner printed no report";
    const nlohmann::json& ours = (*native)["hashes"];
    const nlohmann::json& theirs = (*page)["report"]["hashes"];
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_EQ(ours[0]["hash"], theirs[0]["hash"]) << "the world as built";
    std::size_t same = 0;
    while (same < ours.size() && ours[same]["hash"] == theirs[same]["hash"]) ++same;
    if (same == ours.size()) {
        std::printf("glibc's desktop program and the page: the same hashes to the end (frame %d)\n",
                    ours.back()["frame"].get<int>());
    } else {
        std::printf("glibc's desktop program and the page: the same hashes to frame %d, apart at frame %d\n",
                    ours[same - 1]["frame"].get<int>(), ours[same]["frame"].get<int>());
    }
}

// The same picture, from two rasterisers: SwiftShader in the page, Mesa's
// llvmpipe on the desktop. They fill the same triangles with the same
// colours; what they may do differently is round a colour the other way
// (1 level: the ground's 0.1 * 255 = 25.5) and give the edge pixel of a
// line to the other side (a whole colour off). Measured on this scenario:
// 92.2 % of the pixels equal, 99.79 % within 1 level, and the other 0.21 %
// edge pixels of grid lines and outlines, none in between. So: at least
// 98 % within 8 levels per channel (3 %, far below the smallest difference
// between two state colours, 0.04 = 10 levels), and a mean difference below
// 1.5 levels (0.3 measured).
TEST_F(WebPage, PictureMatchesTheDesktops) {
    ASSERT_EQ(pagePicture->size(), desktop->picture.size());
    std::size_t within = 0;
    double sum = 0;
    for (std::size_t i = 0; i < pagePicture->size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int((*pagePicture)[i + c]) - int(desktop->picture[i + c]));
            worst = std::max(worst, d);
            sum += d;
        }
        within += worst <= 8;
    }
    const double share = double(within) / double(pagePicture->size() / 3);
    const double mean = sum / double(pagePicture->size());
    RecordProperty("share_within_8", std::to_string(share));
    std::printf("pixels within 8 levels: %.4f %%, mean difference %.3f levels\n", 100 * share, mean);
    EXPECT_GE(share, 0.98);
    EXPECT_LT(mean, 1.5);
}

// Nothing in the page's console at error level, and no uncaught exception.
TEST_F(WebPage, ConsoleHasNoErrors) {
    for (const nlohmann::json& message : (*page)["console"]) {
        const std::string level = message["level"].get<std::string>();
        EXPECT_TRUE(level != "error" && level != "exception" && level != "assert")
            << level << ": " << message["text"].get<std::string>();
    }
}

}  // namespace
