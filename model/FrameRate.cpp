#include "model/FrameRate.h"

#include <GL/freeglut.h>

int gFrameRateTime = 0;
int gFrameRateCount = 0;
int gFrameRateTimeBase = 0;
float gFrameRate = 0.0f;

float FrameRate() { return FrameRateAt(glutGet(GLUT_ELAPSED_TIME)); }

float FrameRateAt(int elapsedMs) {
    ++gFrameRateCount;
    gFrameRateTime = elapsedMs;
    const int passed = gFrameRateTime - gFrameRateTimeBase;
    if (passed > 1000) {
        gFrameRate = static_cast<float>(gFrameRateCount) * 1000.0f / static_cast<float>(passed);
        gFrameRateTimeBase = gFrameRateTime;
        gFrameRateCount = 0;
    }
    return gFrameRate;
}
