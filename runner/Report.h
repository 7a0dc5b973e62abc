// What a run reports: a JSON document for programs and one line for people.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runner/Run.h"
#include "runner/Scenario.h"

// The run's report (the README lists its fields): frames, wall time, state
// hashes, the machine's outcome and, when the run stopped early, why.
nlohmann::ordered_json RunReport(const Scenario& scenario, const RunResult& result);

// The machine's outcome alone, as RunReport holds it under "outcome".
nlohmann::ordered_json OutcomeJson(const MachineOutcome& outcome);

// One line: frames and speed, dominoes down and where the chain stopped,
// the final hash; or where the run stopped.
std::string SummaryLine(const RunResult& result);

// A hash as JSON writes it: 16 hexadecimal digits.
std::string HashText(std::uint64_t hash);
