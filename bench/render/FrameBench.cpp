// Cost of one frame of the demonstration's drawing, in its real 1024 x 768
// window: the machine drawn (with the scene paused, so the figure is the
// drawing alone), the same frame with its simulation step, and a frame that
// only clears and swaps, the floor of any frame. Each frame ends with
// glFinish so that the renderer's work is inside the measured time, and the
// figures are wall-clock times: Mesa's software renderer rasterises on
// threads of its own. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include "app/AppGlobals.h"
#include "app/FrameLoop.h"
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
    InitPhysics();
}

void BM_ClearAndSwap(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_DrawMachineFrame(benchmark::State& state) {
    gPaused = true;
    for (auto _ : state) {
        DisplayCallback();
        glFinish();
    }
    gPaused = false;
}
BENCHMARK(BM_DrawMachineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_StepAndDrawMachineFrame(benchmark::State& state) {
    gPaused = false;
    for (auto _ : state) {
        DisplayCallback();
        glFinish();
    }
}
BENCHMARK(BM_StepAndDrawMachineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    OpenDemoWindow(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleasePhysics();
    return 0;
}
