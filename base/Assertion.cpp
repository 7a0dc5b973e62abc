/*
 * Holds the current assertion handler in a file-local pointer, initially the report-and-abort
 * default, and forwards each failure to it.
 */
#include "base/Assertion.h"

#include <cstdio>
#include <cstdlib>

namespace {

void ReportAndAbort(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

AssertionHandler gAssertionHandler = ReportAndAbort;

}  // namespace

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
    AssertionHandler previous = gAssertionHandler;
    // Null maps back to the default, so AssertionFailed never calls through a null pointer.
    gAssertionHandler = handler ? handler : ReportAndAbort;
    return previous;
}

void AssertionFailed(const char* expression, const char* file, int line) { gAssertionHandler(expression, file, line); }
