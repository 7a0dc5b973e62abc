#include "runner/Sweep.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "physics/MachineOutcome.h"
#include "runner/Progress.h"
#include "runner/Report.h"
#include "runner/Run.h"

using json = nlohmann::ordered_json;

namespace {

struct ParameterForm {
    const char* name;
    SweepParameter parameter;
    bool whole;  // whole numbers only
    double minimum;
    double maximum;  // what the scenario's field holds: frames and holds are ints, forces floats
};
const ParameterForm kParameters[] = {
    {"throw-frame", SweepParameter::ThrowFrame, true, 0, 1e9},
    {"push-force", SweepParameter::PushForce, false, 0, 1e30},
    {"push-hold", SweepParameter::PushHold, true, 1, 1e9},
};
// Runs a sweep may hold: beyond this a typing slip (a step of 0.0001) is more likely than intent.
constexpr double kMaxRuns = 1e6;

const ParameterForm& FormOf(SweepParameter parameter) {
    for (const ParameterForm& f : kParameters)
        if (f.parameter == parameter) return f;
    return kParameters[0];
}

bool ParseDouble(const std::string& text, double& value) {
    std::istringstream in(text);
    in >> value;
    return !text.empty() && in && in.peek() == EOF && std::isfinite(value);
}

json ValueJson(const SweepSpec& spec, double value) {
    if (FormOf(spec.parameter).whole) return static_cast<long long>(value);
    return value;
}

json RunLine(const SweepSpec& spec, double value, const Scenario& scenario, const RunResult& result) {
    const MachineOutcome& o = result.outcome;
    json fellAt = json::array();
    for (int frame : o.fellAt) fellAt.push_back(frame);
    return {
        {"parameter", ParameterName(spec.parameter)},
        {"value", ValueJson(spec, value)},
        {"frames", scenario.frames},
        {"framesRun", result.framesRun},
        {"finalHash", HashText(result.hashes.back().hash)},
        {"dominoesFallen", o.fallen},
        {"complete", o.fallen == Machine::kDominoCount},
        {"reachedRowCEnd", o.reachedRowCEnd},
        {"chainStoppedBefore", o.firstStanding >= 0 ? json(DominoName(o.firstStanding)) : json(nullptr)},
        {"lastFallFrame", o.lastFallFrame >= 0 ? json(o.lastFallFrame) : json(nullptr)},
        {"fellAt", fellAt},
        {"maxPenetration", o.maxPenetration},
        {"nonFiniteFrame", o.nonFiniteFrame >= 0 ? json(o.nonFiniteFrame) : json(nullptr)},
    };
}

// One run in a child process: its line on `fd`, then the child ends.
[[noreturn]] void RunChild(const Scenario& scenario, const SweepSpec& spec, double value, int fd) {
    const RunResult result = RunScenario(scenario);
    const std::string line = RunLine(spec, value, scenario, result).dump() + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        written += static_cast<std::size_t>(n);
    }
    _exit(0);
}

// The fields the summary and the plot read, each of the type a sweep writes.
bool IsSweepLine(const json& line) {
    if (!line.is_object()) return false;
    auto has = [&](const char* key, json::value_t a, json::value_t b = json::value_t::discarded) {
        const auto found = line.find(key);
        return found != line.end() && (found->type() == a || found->type() == b);
    };
    auto optional = [&](const char* key, json::value_t type) {
        const auto found = line.find(key);
        return found == line.end() || found->is_null() || found->type() == type;
    };
    const auto value = line.find("value");
    if (!has("parameter", json::value_t::string) || value == line.end() || !value->is_number() ||
        !has("complete", json::value_t::boolean) ||
        !has("dominoesFallen", json::value_t::number_unsigned, json::value_t::number_integer))
        return false;
    const long long fallen = line.at("dominoesFallen").get<long long>();
    return fallen >= 0 && fallen <= Machine::kDominoCount && optional("reachedRowCEnd", json::value_t::boolean) &&
           optional("chainStoppedBefore", json::value_t::string);
}

struct Child {
    pid_t pid;
    int fd;
    std::size_t index;
    std::string text;
};

}  // namespace

const char* ParameterName(SweepParameter parameter) { return FormOf(parameter).name; }

std::optional<ScenarioError> ParseSweep(const std::string& text, SweepSpec& spec) {
    const std::string where = "--sweep " + text;
    const std::size_t equals = text.find('=');
    std::string names;
    for (const ParameterForm& f : kParameters) names += std::string(names.empty() ? "" : ", ") + f.name;
    if (equals == std::string::npos)
        return ScenarioError{where + ": expected PARAMETER=FROM:TO:STEP with PARAMETER one of " + names};
    const std::string name = text.substr(0, equals);
    const ParameterForm* form = nullptr;
    for (const ParameterForm& f : kParameters)
        if (name == f.name) form = &f;
    if (!form) return ScenarioError{where + ": unknown parameter \"" + name + "\" (expected " + names + ")"};
    spec.parameter = form->parameter;

    std::vector<std::string> parts;
    std::string rest = text.substr(equals + 1);
    std::size_t start = 0;
    for (std::size_t colon; (colon = rest.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(rest.substr(start, colon - start));
    parts.push_back(rest.substr(start));
    if (parts.size() != 3) return ScenarioError{where + ": expected " + name + "=FROM:TO:STEP"};
    double* fields[3] = {&spec.from, &spec.to, &spec.step};
    const char* labels[3] = {"FROM", "TO", "STEP"};
    for (int i = 0; i < 3; ++i) {
        if (!ParseDouble(parts[i], *fields[i]) || (form->whole && std::floor(*fields[i]) != *fields[i]))
            return ScenarioError{where + ": expected " + labels[i] + " as " +
                                 (form->whole ? "a whole number" : "a number") + ", found \"" + parts[i] + "\""};
    }
    if (spec.from < form->minimum || spec.to < form->minimum || (!form->whole && spec.from <= 0))
        return ScenarioError{where + ": " + name + " must be " + (form->whole ? ">= " : "> ") +
                             std::to_string(static_cast<int>(form->minimum))};
    if (spec.to > form->maximum)
        return ScenarioError{where + ": " + name + " must be at most " + (form->whole ? "1000000000" : "1e30")};
    if (spec.step <= 0) return ScenarioError{where + ": STEP must be > 0"};
    if (spec.to < spec.from) return ScenarioError{where + ": TO must not be below FROM"};
    if ((spec.to - spec.from) / spec.step + 1 > kMaxRuns)
        return ScenarioError{where + ": more than a million runs; take a larger STEP"};
    return std::nullopt;
}

std::optional<ScenarioError> ParseShard(const std::string& text, Shard& shard) {
    const std::size_t slash = text.find('/');
    const std::string where = "--shard " + text;
    if (slash == std::string::npos) return ScenarioError{where + ": expected I/N, as 2/8 for the second of eight"};
    double index = 0, count = 0;
    if (!ParseDouble(text.substr(0, slash), index) || !ParseDouble(text.substr(slash + 1), count) ||
        std::floor(index) != index || std::floor(count) != count || count < 1 || count > 1e6 || index < 1 ||
        index > count)
        return ScenarioError{where + ": expected I/N with whole numbers 1 <= I <= N"};
    shard.index = static_cast<int>(index);
    shard.count = static_cast<int>(count);
    return std::nullopt;
}

std::vector<double> SweepValues(const SweepSpec& spec) {
    std::vector<double> values;
    // Counted, not accumulated, so that no rounding adds or drops the last value.
    const long long n = static_cast<long long>(std::floor((spec.to - spec.from) / spec.step * (1 + 1e-12))) + 1;
    for (long long i = 0; i < n; ++i) values.push_back(spec.from + static_cast<double>(i) * spec.step);
    return values;
}

std::vector<double> ShardValues(const std::vector<double>& values, const Shard& shard) {
    const std::size_t n = values.size();
    const std::size_t begin = n * static_cast<std::size_t>(shard.index - 1) / static_cast<std::size_t>(shard.count);
    const std::size_t end = n * static_cast<std::size_t>(shard.index) / static_cast<std::size_t>(shard.count);
    return std::vector<double>(values.begin() + static_cast<long>(begin), values.begin() + static_cast<long>(end));
}

std::optional<ScenarioError> SweepScenario(const Scenario& base, const SweepSpec& spec, double value,
                                           Scenario& scenario) {
    scenario = base;
    const std::string name =
        std::string("sweep run ") + ParameterName(spec.parameter) + "=" + ValueJson(spec, value).dump();
    switch (spec.parameter) {
        case SweepParameter::ThrowFrame: {
            InputEvent shot;
            shot.action = EventAction::Throw;
            shot.frame = static_cast<int>(value);
            scenario.events.push_back(shot);
            if (spec.after >= 0) scenario.frames = shot.frame + spec.after;
            break;
        }
        case SweepParameter::PushForce:
        case SweepParameter::PushHold: {
            bool any = false;
            for (InputEvent& e : scenario.events) {
                if (e.action != EventAction::Push) continue;
                any = true;
                if (spec.parameter == SweepParameter::PushForce) e.force = static_cast<float>(value);
                if (spec.parameter == SweepParameter::PushHold) e.hold = static_cast<int>(value);
            }
            if (!any) return ScenarioError{name + ": the scenario has no push to change"};
            break;
        }
    }
    return CheckScenario(scenario, name);
}

std::optional<std::vector<json>> RunSweep(const Scenario& base, const SweepSpec& spec,
                                          const std::vector<double>& values, const SweepOptions& options) {
    std::vector<Scenario> scenarios(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto e = SweepScenario(base, spec, values[i], scenarios[i])) {
            std::fprintf(stderr, "%s\n", e->message.c_str());
            return std::nullopt;
        }
    }
    std::vector<std::optional<json>> results(values.size());
    std::vector<Child> running;
    std::size_t started = 0, written = 0, finished = 0;
    bool failed = false;
    ProgressBar progress(static_cast<long long>(values.size()), "runs", options.progress);

    while ((started < values.size() && !failed) || !running.empty()) {
        while (!failed && started < values.size() && static_cast<int>(running.size()) < options.jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("sweep: pipe");
                failed = true;
                break;
            }
            std::fflush(nullptr);  // nothing buffered is written twice
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("sweep: fork");
                ::close(fds[0]);
                ::close(fds[1]);
                failed = true;
                break;
            }
            if (pid == 0) {
                ::close(fds[0]);
                for (const Child& c : running) ::close(c.fd);
                RunChild(scenarios[started], spec, values[started], fds[1]);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], started, {}});
            ++started;
        }
        if (running.empty()) break;

        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), 1000) < 0 && errno != EINTR) {
            std::perror("sweep: poll");
            failed = true;
        }
        for (std::size_t i = 0; i < polls.size(); ++i) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[i];
            char buffer[4096];
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ::close(c.fd);
            c.fd = -1;
            int status = 0;
            while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {}
            json line = json::parse(c.text, nullptr, false);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.is_discarded()) {
                if (WIFSIGNALED(status)) {
                    std::fprintf(stderr, "sweep: the run for %s=%s died of signal %d (%s)\n",
                                 ParameterName(spec.parameter), ValueJson(spec, values[c.index]).dump().c_str(),
                                 WTERMSIG(status), strsignal(WTERMSIG(status)));
                } else {
                    std::fprintf(stderr, "sweep: the run for %s=%s failed (exit status %d)\n",
                                 ParameterName(spec.parameter), ValueJson(spec, values[c.index]).dump().c_str(),
                                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
                }
                failed = true;
            } else {
                results[c.index] = std::move(line);
            }
            ++finished;
            progress.Update(static_cast<long long>(finished));
        }
        running.erase(std::remove_if(running.begin(), running.end(), [](const Child& c) { return c.fd < 0; }),
                      running.end());
        for (; written < results.size() && results[written]; ++written) {
            std::fprintf(options.lines, "%s\n", results[written]->dump().c_str());
            std::fflush(options.lines);
        }
    }
    progress.Finish();
    if (failed) return std::nullopt;
    std::vector<json> lines;
    for (std::optional<json>& r : results) lines.push_back(std::move(*r));
    return lines;
}

json SweepSummary(const std::vector<json>& lines) {
    int completed = 0, reachedEnd = 0, nonFinite = 0;
    std::vector<int> stops(Machine::kDominoCount, 0);
    for (const json& line : lines) {
        completed += line.value("complete", false);
        reachedEnd += line.value("reachedRowCEnd", false);
        if (!line.value("nonFiniteFrame", json(nullptr)).is_null()) ++nonFinite;
        const json stop = line.value("chainStoppedBefore", json(nullptr));
        if (!stop.is_string()) continue;
        for (int d = 0; d < Machine::kDominoCount; ++d)
            if (DominoName(d) == stop.get<std::string>()) ++stops[d];
    }
    json stopList = json::array();
    for (int d = 0; d < Machine::kDominoCount; ++d)
        if (stops[d] > 0) stopList.push_back({{"before", DominoName(d)}, {"runs", stops[d]}});
    const double runs = static_cast<double>(lines.size());
    return {
        {"runs", lines.size()},
        {"parameter", lines.empty() ? json(nullptr) : lines.front().value("parameter", json(nullptr))},
        {"completed", completed},
        {"completionRate", lines.empty() ? 0.0 : completed / runs},
        {"reachedRowCEnd", reachedEnd},
        {"nonFinite", nonFinite},
        {"stops", stopList},
    };
}

std::string SweepSummaryLine(const json& summary) {
    char line[1024];
    const int runs = summary.at("runs").get<int>();
    int n = std::snprintf(line, sizeof line, "%d runs: %d completed the chain (%.1f %%)", runs,
                          summary.at("completed").get<int>(), 100.0 * summary.at("completionRate").get<double>());
    for (const json& stop : summary.at("stops")) {
        if (n >= static_cast<int>(sizeof line) - 64) break;
        n += std::snprintf(line + n, sizeof line - n, "; %d stopped before %s", stop.at("runs").get<int>(),
                           stop.at("before").get<std::string>().c_str());
    }
    if (summary.at("nonFinite").get<int>() > 0)
        std::snprintf(line + n, sizeof line - n, "; %d ended on a non-finite value",
                      summary.at("nonFinite").get<int>());
    return line;
}

std::optional<ScenarioError> ReadSweepLines(const std::string& path, std::vector<json>& lines) {
    std::ifstream file;
    std::istream* in = &std::cin;
    const std::string name = path == "-" ? "standard input" : path;
    if (path != "-") {
        file.open(path);
        if (!file) return ScenarioError{path + ": cannot open the sweep lines"};
        in = &file;
    }
    std::string text;
    for (int number = 1; std::getline(*in, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        json line = json::parse(text, nullptr, false);
        if (!IsSweepLine(line))
            return ScenarioError{name + ":" + std::to_string(number) +
                                 ": not a sweep line (expected a JSON object with parameter, value, dominoesFallen "
                                 "and complete, as machine_runner --sweep writes them)"};
        if (!lines.empty() && line.at("parameter") != lines.front().at("parameter"))
            return ScenarioError{name + ":" + std::to_string(number) + ": a sweep over " + line.at("parameter").dump() +
                                 " mixed with one over " + lines.front().at("parameter").dump()};
        lines.push_back(std::move(line));
    }
    if (in->bad()) return ScenarioError{name + ": cannot read the sweep lines"};
    return std::nullopt;
}

std::string SweepPlotSvg(const std::vector<json>& lines) {
    constexpr double kWidth = 900, kHeight = 420, kLeft = 70, kRight = 20, kTop = 40, kBottom = 60;
    double lo = 0, hi = 1;
    if (!lines.empty()) {
        lo = hi = lines.front().at("value").get<double>();
        for (const json& l : lines) {
            lo = std::min(lo, l.at("value").get<double>());
            hi = std::max(hi, l.at("value").get<double>());
        }
    }
    if (hi <= lo) hi = lo + 1;
    auto x = [&](double v) { return kLeft + (v - lo) / (hi - lo) * (kWidth - kLeft - kRight); };
    auto y = [&](double d) { return kHeight - kBottom - d / Machine::kDominoCount * (kHeight - kTop - kBottom); };
    const json summary = SweepSummary(lines);
    const std::string parameter = lines.empty() ? "parameter" : lines.front().at("parameter").get<std::string>();

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    char title[256];
    std::snprintf(title, sizeof title, "Dominoes down against %s: %d of %d runs completed the chain (%.1f %%)",
                  parameter.c_str(), summary.at("completed").get<int>(), summary.at("runs").get<int>(),
                  100.0 * summary.at("completionRate").get<double>());
    svg << "<text x=\"" << kWidth / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"14\">" << title << "</text>\n";
    // Axes, with ticks every 5 dominoes and at about eight round values of the parameter.
    svg << "<g stroke=\"black\"><line x1=\"" << kLeft << "\" y1=\"" << y(0) << "\" x2=\"" << kWidth - kRight
        << "\" y2=\"" << y(0) << "\"/><line x1=\"" << kLeft << "\" y1=\"" << y(0) << "\" x2=\"" << kLeft << "\" y2=\""
        << y(Machine::kDominoCount) << "\"/></g>\n";
    for (int d = 0; d <= Machine::kDominoCount; d += 5)
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << y(d) << "\" x2=\"" << kWidth - kRight << "\" y2=\"" << y(d)
            << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 8 << "\" y=\"" << y(d) + 4 << "\" text-anchor=\"end\">" << d
            << "</text>\n";
    const double rough = (hi - lo) / 8;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double tick = magnitude;
    for (double m : {2.0, 5.0, 10.0})
        if (tick < rough) tick = magnitude * m;
    for (double v = std::ceil(lo / tick) * tick; v <= hi + tick * 1e-9; v += tick)
        svg << "<line x1=\"" << x(v) << "\" y1=\"" << y(0) << "\" x2=\"" << x(v) << "\" y2=\"" << y(0) + 5
            << "\" stroke=\"black\"/><text x=\"" << x(v) << "\" y=\"" << y(0) + 20 << "\" text-anchor=\"middle\">" << v
            << "</text>\n";
    svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << kHeight - 15 << "\" text-anchor=\"middle\">"
        << parameter << "</text>\n"
        << "<text transform=\"translate(18," << (kTop + kHeight - kBottom) / 2
        << ") rotate(-90)\" text-anchor=\"middle\">dominoes down</text>\n";
    for (const json& l : lines) {
        const bool complete = l.at("complete").get<bool>();
        svg << "<circle cx=\"" << x(l.at("value").get<double>()) << "\" cy=\"" << y(l.at("dominoesFallen").get<int>())
            << "\" r=\"3.5\" fill=\"" << (complete ? "#2a9d3a" : "#d62828") << "\"><title>" << parameter << " "
            << l.at("value").dump() << ": " << l.at("dominoesFallen").get<int>() << " down</title></circle>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}
