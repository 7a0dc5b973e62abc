// The peer's floating-point mode while it steps. Bullet's solver iterates
// impulses until their corrections are far below any physical meaning; their
// squares (the solver's residual) and products then fall under 1.2e-38, where
// x86 processors handle floats as subnormals, in microcode, about a hundred
// times slower. A motor-driven paddle scraping the ground made a frame of the
// machine half as dear again for that alone. While the guard lives, subnormal
// results and inputs count as zero (FTZ and DAZ); the caller's mode comes
// back when it goes. The engine layer, which no longer runs Bullet's solver,
// steps in the program's own mode (alternated in one run, its frame costs
// the same either way), as the browser build must: WebAssembly has no such
// mode, and a flush on the desktop alone parted the two builds' states.
#pragma once

#if defined(__SSE__) && !defined(__EMSCRIPTEN__)
#include <pmmintrin.h>
#include <xmmintrin.h>

class FlushDenormals {
public:
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON); }
    ~FlushDenormals() { _mm_setcsr(saved); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned saved;
};
#else
class FlushDenormals {
public:
    FlushDenormals() {}  // user-provided, so a guard that does nothing is not an unused variable
};
#endif
