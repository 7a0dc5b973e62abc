#include "runner/SweepPool.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "runner/Interrupts.h"
#include "runner/Progress.h"
#include "runner/Run.h"
#include "runner/SweepLines.h"

using json = nlohmann::ordered_json;

namespace {

// Processes at once per core: runs are all computation, so more only share the cores.
constexpr long kJobsPerCore = 4;

// One run in a child process: its line on `fd`, then the child ends. It ends
// with its parent too (SIGTERM), should the parent die without ending it.
[[noreturn]] void RunChild(const Scenario& base, const SweepSpec& spec, double value, pid_t parent, int fd,
                           const sigset_t& signalMask) {
    ForgetInheritedRegistrations();
    ::sigprocmask(SIG_SETMASK, &signalMask, nullptr);  // the parent held the signals over the fork
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) _exit(4);
    Scenario scenario;
    if (SweepScenario(base, spec, value, scenario)) _exit(2);  // checked before the sweep started
    const RunResult result = RunScenario(scenario);
    const std::string line = SweepLine(spec, value, scenario, result).dump() + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        written += static_cast<std::size_t>(n);
    }
    _exit(0);
}

struct Child {
    pid_t pid;
    int fd;
    std::size_t index;
    std::string text;
};

}  // namespace

int MaxSweepJobs() {
    const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    return static_cast<int>(std::min(kJobsPerCore * cores, static_cast<long>(kMaxChildren) - 4));
}

std::optional<std::vector<json>> RunSweep(const Scenario& base, const SweepSpec& spec,
                                          const std::vector<double>& values, const SweepOptions& options) {
    const pid_t self = ::getpid();
    const int jobs = std::clamp(options.jobs, 1, MaxSweepJobs());
    std::vector<std::optional<json>> results(values.size());
    std::vector<Child> running;
    std::size_t started = 0, written = 0, finished = 0;
    bool failed = false;
    ProgressBar progress(static_cast<long long>(values.size()), "runs", options.progress);

    while ((started < values.size() && !failed) || !running.empty()) {
        while (!failed && started < values.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("sweep: pipe");
                failed = true;
                break;
            }
            std::fflush(nullptr);       // nothing buffered is written twice
            const InterruptsHeld held;  // an interrupt after the fork finds the run registered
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
                RunChild(base, spec, values[started], self, fds[1], held.Before());
            }
            ::close(fds[1]);
            RegisterChild(pid);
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
            UnregisterChild(c.pid);
            json line = json::parse(c.text, nullptr, false);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.is_discarded()) {
                if (WIFSIGNALED(status)) {
                    std::fprintf(stderr, "sweep: the run for %s=%s died of signal %d (%s)\n",
                                 ParameterName(spec.parameter), SweepValueJson(spec, values[c.index]).dump().c_str(),
                                 WTERMSIG(status), strsignal(WTERMSIG(status)));
                } else {
                    std::fprintf(stderr, "sweep: the run for %s=%s failed (exit status %d)\n",
                                 ParameterName(spec.parameter), SweepValueJson(spec, values[c.index]).dump().c_str(),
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
