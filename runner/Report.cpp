#include "runner/Report.h"

#include <cstdio>

#include "physics/PhysicsGlobals.h"  // gTimeStep
#include "physics/StateHash.h"

using json = nlohmann::ordered_json;

namespace {

json Point(const NxVec3& p) { return json::array({p.x, p.y, p.z}); }

}  // namespace

std::string HashText(std::uint64_t hash) {
    char text[17];
    FormatStateHash(hash, text);
    return text;
}

json OutcomeJson(const MachineOutcome& outcome) {
    json falls = json::array();
    for (int d = 0; d < Machine::kDominoCount; ++d)
        if (outcome.fellAt[d] >= 0) falls.push_back({{"domino", DominoName(d)}, {"frame", outcome.fellAt[d]}});
    json thrown = json::array();
    for (const NxVec3& p : outcome.thrown) thrown.push_back(Point(p));
    json penetration = nullptr;
    if (outcome.maxPenetrationFrame >= 0)
        penetration = {{"depth", outcome.maxPenetration},
                       {"frame", outcome.maxPenetrationFrame},
                       {"actors", {outcome.maxPenetrationActors[0], outcome.maxPenetrationActors[1]}}};
    return {
        {"dominoes", Machine::kDominoCount},
        {"dominoesFallen", outcome.fallen},
        {"falls", falls},
        {"lastFallFrame", outcome.lastFallFrame >= 0 ? json(outcome.lastFallFrame) : json(nullptr)},
        {"reachedRowCEnd", outcome.reachedRowCEnd},
        {"chainStoppedBefore", outcome.firstStanding >= 0 ? json(DominoName(outcome.firstStanding)) : json(nullptr)},
        {"ball", Point(outcome.ball)},
        {"thrownSpheres", thrown},
        {"maxPenetration", penetration},
    };
}

json RunReport(const Scenario& scenario, const RunResult& result) {
    json hashes = json::array();
    for (const FrameHash& h : result.hashes) hashes.push_back({{"frame", h.frame}, {"hash", HashText(h.hash)}});
    json error = nullptr;
    if (result.outcome.nonFiniteFrame >= 0) {
        error = {{"what", "a pose or velocity is not finite"},
                 {"frame", result.outcome.nonFiniteFrame},
                 {"actor", result.outcome.nonFiniteActor}};
    } else if (result.stopped) {
        error = {{"what", "the run was ended early"}, {"frame", result.framesRun}};
    }
    return {
        {"frames", scenario.frames},
        {"framesRun", result.framesRun},
        {"wallSeconds", result.wallSeconds},
        {"hashEvery", scenario.hashEvery},
        {"hashes", hashes},
        {"finalHash", HashText(result.hashes.back().hash)},
        {"outcome", OutcomeJson(result.outcome)},
        {"error", error},
    };
}

std::string SummaryLine(const RunResult& result) {
    const MachineOutcome& o = result.outcome;
    char line[512];
    const double fps = result.wallSeconds > 0 ? result.framesRun / result.wallSeconds : 0;
    int n = std::snprintf(line, sizeof line, "%d frames in %.2f s (%.0f frames/s); ", result.framesRun,
                          result.wallSeconds, fps);
    if (o.nonFiniteFrame >= 0) {
        std::snprintf(line + n, sizeof line - n, "stopped at frame %d: actor %d's pose or velocity is not finite",
                      o.nonFiniteFrame, o.nonFiniteActor);
        return line;
    }
    n += std::snprintf(line + n, sizeof line - n, "%d of %d dominoes down", o.fallen, Machine::kDominoCount);
    if (o.lastFallFrame >= 0)
        n += std::snprintf(line + n, sizeof line - n, ", the last at frame %d (%.2f s)", o.lastFallFrame,
                           o.lastFallFrame * gTimeStep);
    if (o.reachedRowCEnd) {
        n += std::snprintf(line + n, sizeof line - n, ", the chain reached row C's end");
    } else if (o.fallen > 0) {
        n += std::snprintf(line + n, sizeof line - n, ", the chain stopped before %s",
                           DominoName(o.firstStanding).c_str());
    }
    std::snprintf(line + n, sizeof line - n, "; final hash %s", HashText(result.hashes.back().hash).c_str());
    return line;
}
