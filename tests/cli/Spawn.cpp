#include "Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vms::test
{

Child::Child(const std::vector<std::string>& arguments, const SpawnOptions& options)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    int errRead = -1;
    int errWrite = -1;
    if (options.stderrTerminal) {
        errRead = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (errRead < 0 || ::grantpt(errRead) != 0 || ::unlockpt(errRead) != 0)
            throw std::runtime_error("pty");
        char name[64] = {};
        ::ptsname_r(errRead, name, sizeof name);
        errWrite = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(errWrite, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(errWrite, TCSANOW, &tio);
    } else {
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        errRead = err[0];
        errWrite = err[1];
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string input = options.standardInput.empty() ? "/dev/null" : options.standardInput;
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite, 2);

    // The child starts with the default SIGINT/SIGTERM handling and mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = options.wrapper;
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        if (!options.environment.contains(key))
            env.push_back(entry);
    }
    for (const auto& [key, value] : options.environment)
        env.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const int rc = ::posix_spawnp(&FPid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(errWrite);
    FOutFd = out[0];
    FErrFd = errRead;
    if (rc != 0)
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(rc));
}

Child::~Child()
{
    if (FExit < 0 && FPid > 0) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    if (FOutFd >= 0)
        ::close(FOutFd);
    if (FErrFd >= 0)
        ::close(FErrFd);
}

bool Child::readSome(std::chrono::milliseconds timeout)
{
    pollfd fds[2] = {{FOutFd, POLLIN, 0}, {FErrFd, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(timeout.count()));
    if (n <= 0)
        return false;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
            (i == 0 ? m_out : FErr).append(buffer, static_cast<std::size_t>(got));
            any = true;
        } else {
            // End of the stream (EIO on a pty whose other side has closed).
            ::close(fds[i].fd);
            (i == 0 ? FOutFd : FErrFd) = -1;
        }
    }
    return any || FOutFd >= 0 || FErrFd >= 0;
}

bool Child::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (m_out.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (FOutFd < 0 && FErrFd < 0) || !readSome(left))
            return m_out.find(text) != std::string::npos;
    }
    return true;
}

bool Child::waitForOutputWhere(const std::function<bool(const std::string&)>& done,
                               std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return done(m_out); }, timeout);
}

bool Child::waitForErrorWhere(const std::function<bool(const std::string&)>& done,
                              std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return done(FErr); }, timeout);
}

bool Child::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (FOutFd < 0 && FErrFd < 0) || !readSome(left))
            return done();
    }
    return true;
}

bool Child::waitForError(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (FErr.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (FOutFd < 0 && FErrFd < 0) || !readSome(left))
            return FErr.find(text) != std::string::npos;
    }
    return true;
}

void Child::signal(int number)
{
    ::kill(FPid, number);
}

int Child::finish()
{
    // Both streams to their end: a pty reports its end only after the child
    // has gone, so the wait comes first for it.
    while (FOutFd >= 0 && readSome(std::chrono::seconds(60))) {
    }
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    while (FErrFd >= 0 && readSome(std::chrono::seconds(5))) {
    }
    return FExit;
}

Result run(const std::vector<std::string>& arguments, const SpawnOptions& options)
{
    Child child(arguments, options);
    Result result;
    result.exit = child.finish();
    result.out = child.out();
    result.err = child.err();
    return result;
}

} // namespace vms::test
