// provision by veltrano-mini-cli of 1, 5 and 20 imitation units plugged in
// at once, at 1 ms latency. The units are set up side by side, so the goal
// is 20 units in at most 1.5 x one unit's time, every unit checked. Each
// total (the first unit's start to the last unit's end) is printed beside
// one unit's time, beside the link bound of one unit (its exchanges x the
// latency), and beside the same number of 1 ms timed waits measured here.
//
// Then the cost of a run by the number of units (1, 20 and 99 units plugged
// in at once, no latency, provision --once): CPU time and context switches
// per unit, from the finished program's resource use. The goal: it grows
// linearly, so that a unit costs at most twice as much among 99 as alone.

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using Json = nlohmann::ordered_json;
constexpr int kLatencyMs = 1;
constexpr int kRuns = 7;
constexpr int kUnitCounts[] = {1, 5, 20};

struct Provision {
    bool ok = false;
    double totalMs = 0;   // the slowest unit: all were plugged in at once
    double exchanges = 0; // per unit, the most of any
    std::string failure;
};

// Runs the program to its end; its standard output.
std::string run(std::vector<std::string> args)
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
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        ::waitpid(pid, nullptr, 0);
    }
    ::close(out[0]);
    return text;
}

// provision --json until `units` lines came, then Ctrl+C.
Provision provision(const std::string& file, int units)
{
    Provision result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args = {VMS_CLI_PATH,          "--json",    "--simulate", "--units",
                                     std::to_string(units), "provision", file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        result.failure = "cannot start the program";
        return result;
    }
    std::string text;
    int seen = 0;
    int checked = 0;
    // From the first unit's start (its line's arrival less its own time) to
    // the last line's arrival, on this clock.
    std::optional<Clock::time_point> firstStart;
    Clock::time_point lastEnd;
    char buffer[4096];
    while (seen < units) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = text.find('\n')) != std::string::npos) {
            const Json line = Json::parse(text.substr(0, end), nullptr, false);
            text.erase(0, end + 1);
            if (line.is_discarded() || !line.contains("serial"))
                continue;
            ++seen;
            checked += line["result"] == "checked";
            const auto arrived = Clock::now();
            const auto started =
                arrived - std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(line["seconds"].get<double>()));
            firstStart = firstStart ? std::min(*firstStart, started) : started;
            lastEnd = arrived;
            result.exchanges = std::max(result.exchanges, line["exchanges"].get<double>());
        }
    }
    if (firstStart)
        result.totalMs = Ms(lastEnd - *firstStart).count();
    ::kill(pid, SIGINT);
    ::waitpid(pid, nullptr, 0);
    ::close(out[0]);
    result.ok = seen == units && checked == units;
    if (!result.ok)
        result.failure = std::to_string(checked) + " of " + std::to_string(units) + " checked";
    return result;
}

struct Cost {
    bool ok = false;
    double cpuMs = 0;
    long switches = 0;
};

// provision --once over `units` units, to its end; what it used.
Cost cost(const std::string& file, int units)
{
    const std::string state = (std::filesystem::temp_directory_path() /
                               ("vms-provision-cost-" + std::to_string(::getpid())))
                                  .string();
    std::vector<std::string> args = {VMS_CLI_PATH,
                                     "--json",
                                     "--simulate=" + state,
                                     "--units",
                                     std::to_string(units),
                                     "provision",
                                     "--once",
                                     file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    Cost result;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
        int status = 0;
        rusage use{};
        ::wait4(pid, &status, 0, &use);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result.cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                       (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
        result.switches = use.ru_nvcsw + use.ru_nivcsw;
    }
    std::filesystem::remove_all(state);
    return result;
}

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
        std::filesystem::temp_directory_path() /
        ("vms-provision-bench-" + std::to_string(::getpid()) + ".json");
    ::setenv("VMS_SIMULATE_FAULTS", "0", 1);
    // The file: the first unit's settings with the GSM numbers and ten
    // phonebook records changed, so that every unit is written and checked.
    if (run({VMS_CLI_PATH, "--simulate", "backup", file.string()}).size() == 0 &&
        !std::filesystem::exists(file)) {
        std::fprintf(stderr, "veltrano-mini-cli backup failed\n");
        return 2;
    }
    Json settings = Json::parse(std::ifstream(file));
    for (int i = 0; i < 6; ++i)
        settings["settings"]["gsmNumbers"][i] = "+3816477700" + std::to_string(i);
    for (int i = 0; i < 10; ++i)
        settings["settings"]["phonebook"][i] = {
            {"number", "0647770" + std::to_string(100 + i)}, {"note", "B"}, {"active", true}};
    std::ofstream(file) << settings.dump(2);

    ::setenv("VMS_SIMULATE_LATENCY_MS", std::to_string(kLatencyMs).c_str(), 1);
    // Timed waits end when asked, here and in the program (which inherits this).
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    std::printf("provision of units plugged in at once, %d ms latency, median of %d runs\n",
                kLatencyMs, kRuns);
    double oneUnit = 0;
    bool allOk = true;
    bool goal = true;
    for (const int units : kUnitCounts) {
        std::vector<double> totals, floors;
        double exchanges = 0;
        for (int i = 0; i < kRuns; ++i) {
            const Provision p = provision(file.string(), units);
            if (!p.ok) {
                std::fprintf(stderr, "%d units: %s\n", units, p.failure.c_str());
                allOk = false;
                break;
            }
            totals.push_back(p.totalMs);
            exchanges = p.exchanges;
            floors.push_back(latencyFloorMs(static_cast<std::size_t>(exchanges)));
        }
        if (totals.empty())
            continue;
        const double total = median(totals);
        if (units == 1)
            oneUnit = total;
        const double bound = exchanges * kLatencyMs;
        const double ratio = oneUnit > 0 ? total / oneUnit : 0;
        if (units == 20)
            goal = ratio <= 1.5;
        std::printf("  %2d unit%s: %7.1f ms   one unit %7.1f ms (x %.2f%s)   link bound %6.1f ms "
                    "(%.0f exchanges x %d ms)   %.0f timed waits here %6.1f ms   all checked\n",
                    units, units == 1 ? " " : "s", total, oneUnit, ratio,
                    units == 20 ? (ratio <= 1.5 ? ", goal 1.5: ok" : ", goal 1.5: OVER") : "",
                    bound, exchanges, kLatencyMs, exchanges, median(floors));
    }

    ::setenv("VMS_SIMULATE_LATENCY_MS", "0", 1);
    std::printf("cost by units, provision --once, no latency, median of %d runs\n", kRuns);
    double alone = 0;
    for (const int units : {1, 20, 99}) {
        std::vector<double> cpu, switches;
        for (int i = 0; i < kRuns; ++i) {
            const Cost c = cost(file.string(), units);
            if (!c.ok) {
                std::fprintf(stderr, "%d units: not every unit checked\n", units);
                allOk = false;
                break;
            }
            cpu.push_back(c.cpuMs / units);
            switches.push_back(static_cast<double>(c.switches) / units);
        }
        if (cpu.empty())
            continue;
        const double perUnit = median(cpu);
        if (units == 1)
            alone = perUnit;
        const bool linear = units == 1 || perUnit <= 2 * alone;
        goal = goal && linear;
        std::printf("  %2d unit%s: %6.2f ms of CPU and %7.0f context switches per unit%s\n", units,
                    units == 1 ? " " : "s", perUnit, median(switches),
                    units == 1 ? "" : (linear ? "   goal x2: ok" : "   goal x2: OVER"));
    }
    std::filesystem::remove(file);
    return allOk && goal ? 0 : 1;
}
