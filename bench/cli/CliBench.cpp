// backup of a full unit by veltrano-mini-cli against the imitation unit at
// 1 ms latency: the exchanges and the whole process, each beside its floor
// measured here and its limit:
//   exchanges  <= 1.3 x exchanges x latency
//   process    <= 1.3 x exchanges x latency + 50 ms
// Floors: the exchanges' latency as this machine's timed waits give it, and
// the same program started and ended with no work to do (--version).

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
constexpr int kLatencyMs = 1;
constexpr int kRuns = 15;

struct Run {
    double wallMs = 0;
    std::string out;
    int exit = -1;
};

Run spawn(std::vector<std::string> args)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    pid_t pid = -1;
    const auto start = Clock::now();
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.wallMs = Ms(Clock::now() - start).count();
    ::close(out[0]);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// How long `count` timed waits of the latency take here, one after the
// other, as the imitation unit's replies are timed.
double latencyFloorMs(std::size_t count)
{
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock guard(lock);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < count; ++i)
        never.wait_until(guard, Clock::now() + std::chrono::milliseconds(kLatencyMs));
    return Ms(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vms-cli-bench-" + std::to_string(::getpid()));
    ::setenv("VMS_SIMULATE_LATENCY_MS", std::to_string(kLatencyMs).c_str(), 1);
    // Timed waits end when asked, here and in the program (which inherits
    // this): the floor and the figures wait alike, without the default 50 us
    // of slack, so the latency is the 1 ms it says.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    std::vector<double> exchangeMs, processMs, exchangeFloorMs, startFloorMs;
    std::size_t exchanges = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run idle = spawn({VMS_CLI_PATH, "--version"});
        const Run backup = spawn({VMS_CLI_PATH, "--simulate", "--json", "backup", file.string()});
        if (backup.exit != 0 || idle.exit != 0) {
            std::fprintf(stderr, "veltrano-mini-cli failed (exit %d): %s\n", backup.exit,
                         backup.out.c_str());
            return 2;
        }
        const auto doc = nlohmann::json::parse(backup.out);
        exchanges = doc["exchanges"].get<std::size_t>();
        exchangeMs.push_back(doc["milliseconds"].get<double>());
        processMs.push_back(backup.wallMs);
        startFloorMs.push_back(idle.wallMs);
        exchangeFloorMs.push_back(latencyFloorMs(exchanges));
    }
    std::filesystem::remove(file);

    const double nominal = static_cast<double>(exchanges) * kLatencyMs;
    const double exchangeLimit = 1.3 * nominal;
    const double processLimit = exchangeLimit + 50.0;
    const double exchange = median(exchangeMs);
    const double process = median(processMs);
    const double exchangeFloor = median(exchangeFloorMs);
    const double processFloor = exchangeFloor + median(startFloorMs);

    std::printf("backup of a full unit, %zu exchanges at %d ms latency, median of %d runs\n",
                exchanges, kLatencyMs, kRuns);
    std::printf("  exchanges: %7.1f ms   floor %7.1f ms (%zu timed waits of %d ms here)   "
                "limit %7.1f ms (1.3 x %zu x %d ms)  %s\n",
                exchange, exchangeFloor, exchanges, kLatencyMs, exchangeLimit, exchanges,
                kLatencyMs, exchange <= exchangeLimit ? "ok" : "OVER");
    std::printf("  process:   %7.1f ms   floor %7.1f ms (the waits + start and exit, %.1f ms)   "
                "limit %7.1f ms (+ 50 ms)  %s\n",
                process, processFloor, median(startFloorMs), processLimit,
                process <= processLimit ? "ok" : "OVER");
    return exchange <= exchangeLimit && process <= processLimit ? 0 : 1;
}
