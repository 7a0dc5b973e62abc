// What one frame of the demonstration costs to draw in its real 1024 x 768
// window, with 0, 500 and 2000 thrown spheres, four ways side by side:
// - kept: the demonstration's frame (DisplayCallback, scene paused), drawn
//   from geometry built once;
// - immediate: the same frame drawn as before (app/peer: the toolkit's
//   sphere rebuilt on every call, immediate-mode boxes and grid, glyphs
//   sent by the toolkit every time);
// - floor: the very triangles and lines the frame rasterises, captured once
//   through OpenGL's feedback mode already transformed, lit and clipped,
//   drawn from one triangle array and one line array, plus the same overlay
//   text: what any way of sending this geometry still costs the renderer;
// - clear: clear and swap only.
// Every round draws one frame of each, in an order that rotates from round
// to round, so all four see the same load of this shared machine; each
// frame ends with glFinish and is timed twice: on the wall clock (what a
// viewer waits; Mesa's software renderer rasterises on threads of its own)
// and in CPU time of the whole process, all threads (the work done, which
// the load of this shared machine disturbs far less). The counters give
// each variant's minimum and median in ms (`_min`, `_med` wall clock;
// `_cpu_min`, `_cpu_med` CPU) and the ratios kept / floor and
// immediate / kept.
//
// Stepping is timed apart, after the drawing rounds: `step_*` is one
// StepPhysics of the same scene (thread CPU time), so that a frame's
// drawing and its simulation can be read separately.
//
// Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/FrameLoop.h"
#include "app/Overlay.h"
#include "app/peer/ImmediateFrame.h"
#include "physics/ActorFactories.h"
#include "physics/World.h"
#include "render/GL.h"

#include <GL/freeglut_ext.h>  // glutMainLoopEvent, after the toolkit header

namespace {

void OpenDemoWindow(int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutCreateWindow(kWindowTitle);
    glutDisplayFunc([] {});
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    InitGL();
    ReshapeCallback(kWindowWidth, kWindowHeight);
}

// ---- the scene -------------------------------------------------------------

// Thrown spheres as the space bar makes them (radius 0.45 m, 2 kg, pushed
// with (500, 500, 0) N for one frame), started on a lattice of 1 m cells
// above the course so that none starts inside another: 20 along X, 10 along
// Z, layer upon layer from y = 12 m.
void ThrowSpheres(int count) {
    for (int n = 0; n < count; ++n) {
        const int layer = n / 200, cell = n % 200;
        const NxVec3 start(-7.0f + float(cell % 20), 12.0f + float(layer), -0.5f + float(cell / 20));
        NxActor* sphere = CreateSphereWithMass(start, 0.45f, 2.0f);
        sphere->addForce(NxVec3(500, 500, 0), NX_FORCE, true);
    }
}

// Frames stepped before drawing: 1.5 s, the spheres spread over the course,
// some still in flight.
constexpr int kSettleFrames = 90;
constexpr int kStepFrames = 30;

// ---- the floor -------------------------------------------------------------

// The frame's primitives as feedback reports them: window x, y, z and RGBA.
struct FloorVertex {
    float x, y, z, r, g, b, a;
};
struct FloorGeometry {
    std::vector<FloorVertex> triangles;
    std::vector<FloorVertex> lines;
};

// Runs the demonstration's frame in feedback mode and keeps what it would
// rasterise: polygons as fans of triangles, and lines; bitmaps (the text) are
// drawn by the floor itself.
FloorGeometry CaptureFloor() {
    std::vector<GLfloat> buffer(1 << 22);
    GLint n = -1;
    while (n < 0) {
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        DrawFrame();
        n = glRenderMode(GL_RENDER);
        if (n < 0) buffer.resize(buffer.size() * 2);  // overflowed: again with more room
    }
    FloorGeometry floor;
    auto vertex = [&](GLint& i) {
        const FloorVertex v{buffer[i],     buffer[i + 1], buffer[i + 2], buffer[i + 3],
                            buffer[i + 4], buffer[i + 5], buffer[i + 6]};
        i += 7;
        return v;
    };
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const int count = static_cast<int>(buffer[i++]);
            std::vector<FloorVertex> polygon;
            for (int k = 0; k < count; ++k) polygon.push_back(vertex(i));
            for (int k = 1; k + 1 < count; ++k)
                floor.triangles.insert(floor.triangles.end(), {polygon[0], polygon[k], polygon[k + 1]});
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            floor.lines.push_back(vertex(i));
            floor.lines.push_back(vertex(i));
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            vertex(i);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        }
    }
    return floor;
}

void DrawFloorArray(GLenum mode, const std::vector<FloorVertex>& vertices) {
    if (vertices.empty()) return;
    glVertexPointer(3, GL_FLOAT, sizeof(FloorVertex), &vertices[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(FloorVertex), &vertices[0].r);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

// Window coordinates straight through: x, y in pixels, z the depth value.
void DrawFloorFrame(const FloorGeometry& floor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kWindowWidth, 0, kWindowHeight, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    DrawFloorArray(GL_TRIANGLES, floor.triangles);
    DrawFloorArray(GL_LINES, floor.lines);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    BeginOverlay();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawText(20, 20, 0, GLUT_BITMAP_HELVETICA_12, gFpsText);
    if (gPaused) DrawText(20, 40, 0, GLUT_BITMAP_HELVETICA_18, "PAUSADO! PRESSIONE 'p' PARA CONTINUAR A SIMULACAO!");
    EndOverlay();
}

// ---- timing ----------------------------------------------------------------

// CPU time of the whole process (ms): the main thread and the renderer's
// own threads. On this shared machine it moves far less with the load than
// the wall clock does.
double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

struct FrameTime {
    double wallMs, cpuMs;
};
FrameTime TimeFrame(const std::function<void()>& frame) {
    const double c0 = ProcessCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), ProcessCpuMs() - c0};
}

double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

struct Variant {
    const char* name;
    std::function<void()> frame;
    std::vector<double> ms, cpuMs;  // per frame: wall clock, process CPU time
};

void Frames(benchmark::State& state) {
    InitPhysics();
    const int spheres = static_cast<int>(state.range(0));
    ThrowSpheres(spheres);
    gPaused = false;
    for (int i = 0; i < kSettleFrames; ++i) StepPhysics();
    gPaused = true;
    DisplayCallback();  // compiles the glyph lists before anything is timed
    const FloorGeometry floor = CaptureFloor();

    std::vector<Variant> variants = {
        {"kept", [] { DisplayCallback(); }, {}},
        {"immediate",
         [] {
             DrawImmediateFrame();
             glutSwapBuffers();
         },
         {}},
        {"floor",
         [&floor] {
             DrawFloorFrame(floor);
             glutSwapBuffers();
         },
         {}},
        {"clear",
         [] {
             glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
             glutSwapBuffers();
         },
         {}},
    };
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < variants.size(); ++k) {
            Variant& v = variants[(first + k) % variants.size()];
            const FrameTime t = TimeFrame(v.frame);
            v.ms.push_back(t.wallMs);
            v.cpuMs.push_back(t.cpuMs);
        }
        first = (first + 1) % variants.size();
    }

    std::vector<double> stepMs;
    gPaused = false;
    for (int i = 0; i < kStepFrames; ++i) {
        const double t0 = ThreadCpuMs();
        StepPhysics();
        stepMs.push_back(ThreadCpuMs() - t0);
    }

    for (const Variant& v : variants) {
        state.counters[std::string(v.name) + "_min"] = Min(v.ms);
        state.counters[std::string(v.name) + "_med"] = Median(v.ms);
        state.counters[std::string(v.name) + "_cpu_min"] = Min(v.cpuMs);
        state.counters[std::string(v.name) + "_cpu_med"] = Median(v.cpuMs);
    }
    const auto& kept = variants[0].ms;
    const auto& immediate = variants[1].ms;
    const auto& floorMs = variants[2].ms;
    state.counters["kept/floor_min"] = Min(kept) / Min(floorMs);
    state.counters["kept/floor_med"] = Median(kept) / Median(floorMs);
    state.counters["immediate/kept_min"] = Min(immediate) / Min(kept);
    state.counters["immediate/kept_med"] = Median(immediate) / Median(kept);
    state.counters["kept/floor_cpu_med"] = Median(variants[0].cpuMs) / Median(variants[2].cpuMs);
    state.counters["immediate/kept_cpu_med"] = Median(variants[1].cpuMs) / Median(variants[0].cpuMs);
    state.counters["step_min"] = Min(stepMs);
    state.counters["step_med"] = Median(stepMs);
    state.counters["triangles"] = static_cast<double>(floor.triangles.size() / 3);
    ReleasePhysics();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    OpenDemoWindow(argc, argv);
    // Rounds per sphere count: each round is four frames.
    for (const auto& [spheres, rounds] : {std::pair{0, 200}, std::pair{500, 60}, std::pair{2000, 20}})
        benchmark::RegisterBenchmark("Frame/spheres", Frames)
            ->Arg(spheres)
            ->Iterations(rounds)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
