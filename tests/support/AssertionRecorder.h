// Installs an assertion handler that records failed assertions instead of
// aborting, for as long as the recorder lives.
#pragma once

#include <string>
#include <vector>

#include "base/Assertion.h"

struct AssertionReport {
    std::string expression;
    std::string file;
    int line;
};

class AssertionRecorder {
public:
    // The handler in place before construction is saved for the destructor to restore, and the
    // shared list is emptied so the recorder sees only failures after it.
    AssertionRecorder() : previous(SetAssertionHandler(Record)) { Reports().clear(); }
    ~AssertionRecorder() { SetAssertionHandler(previous); }
    const std::vector<AssertionReport>& reports() const { return Reports(); }
    std::vector<std::string> expressions() const {
        std::vector<std::string> e;
        for (const auto& r : Reports()) e.push_back(r.expression);
        return e;
    }

private:
    // Record is a plain function with no instance to reach, so every recorder shares this one
    // list.
    static std::vector<AssertionReport>& Reports() {
        static std::vector<AssertionReport> reports;
        return reports;
    }
    static void Record(const char* expression, const char* file, int line) {
        Reports().push_back({expression, file, line});
    }
    AssertionHandler previous;
};
