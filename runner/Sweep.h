// One scenario run many times over a parameter, in parallel in separate
// processes: one JSON line per run, in parameter order, and a summary.
// A sweep splits into equal contiguous shards, so the lines of shards 1/n
// .. n/n concatenated are the lines of the whole sweep.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runner/Scenario.h"

enum class SweepParameter {
    ThrowFrame,  // a throw added at this frame
    PushForce,   // every push of the scenario with this force (N)
    PushHold,    // every push of the scenario held this many frames
};

struct SweepSpec {
    SweepParameter parameter = SweepParameter::ThrowFrame;
    double from = 0, to = 0, step = 1;  // values from, from + step, ... up to `to` inclusive
    int after = -1;  // throw-frame: frames run after the throw (the run lasts value + after); -1: the scenario's
};

struct Shard {
    int index = 1;  // 1 .. count
    int count = 1;
};

// "throw-frame=0:5950:50", "push-force=500:4000:500", "push-hold=1:60:1".
std::optional<ScenarioError> ParseSweep(const std::string& text, SweepSpec& spec);
// "2/8": the second of eight.
std::optional<ScenarioError> ParseShard(const std::string& text, Shard& shard);
const char* ParameterName(SweepParameter parameter);

// Every value of the sweep, then the shard's contiguous slice of them.
std::vector<double> SweepValues(const SweepSpec& spec);
std::vector<double> ShardValues(const std::vector<double>& values, const Shard& shard);

// The scenario of one run; checked as CheckScenario checks a scenario, with
// the value named in messages.
std::optional<ScenarioError> SweepScenario(const Scenario& base, const SweepSpec& spec, double value,
                                           Scenario& scenario);

struct SweepOptions {
    int jobs = 1;               // processes at once
    std::FILE* lines = stdout;  // where the JSON lines go, each flushed in order as it is known
    bool progress = false;      // a progress bar on stderr
};

// Runs every value in its own process, at most `jobs` at once. Returns the
// lines written, or nullopt (with a message on stderr) when a process failed.
std::optional<std::vector<nlohmann::ordered_json>> RunSweep(const Scenario& base, const SweepSpec& spec,
                                                            const std::vector<double>& values,
                                                            const SweepOptions& options);

// The summary of sweep lines (from one run or from concatenated shards):
// runs, completed chains (all dominoes down) and the rate, where the
// failures stopped, runs that stopped with a non-finite value.
nlohmann::ordered_json SweepSummary(const std::vector<nlohmann::ordered_json>& lines);
std::string SweepSummaryLine(const nlohmann::ordered_json& summary);

// Reads sweep lines from a file ("-": standard input); a line that is not a
// sweep line is an error naming the file and the line.
std::optional<ScenarioError> ReadSweepLines(const std::string& path, std::vector<nlohmann::ordered_json>& lines);

// An SVG plot of dominoes down against the parameter: one dot per run,
// green where the chain completed, red where it stopped.
std::string SweepPlotSvg(const std::vector<nlohmann::ordered_json>& lines);
