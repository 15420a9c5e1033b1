// Serves the imitation unit on /dev/hidraw0 of a umockdev testbed and runs
// a command beside it, for trying a program against a unit by hand:
//   umockdev-wrapper vms-unit-server -- veltrano-mini-cli list
// SIGUSR1 unplugs the unit, SIGUSR2 plugs it in again (as it was); the
// server ends with the command, with its exit status.

#include "UnitServer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: umockdev-wrapper %s [--] COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    // The signals are taken by sigwait() below, on this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    sigaddset(&signals, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        vms::test::UnitServer server;
        server.plug();
        const pid_t child = fork();
        if (child == 0) {
            pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
            execvp(argv[first], argv + first);
            std::fprintf(stderr, "%s: %s\n", argv[first], std::strerror(errno));
            _exit(127);
        }
        for (;;) {
            int signal = 0;
            sigwait(&signals, &signal);
            if (signal == SIGUSR1) {
                server.unplug();
                std::fprintf(stderr, "unit server: unplugged\n");
            } else if (signal == SIGUSR2) {
                server.plug();
                std::fprintf(stderr, "unit server: plugged in\n");
            } else {
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child)
                    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unit server: %s\n", e.what());
        return 1;
    }
}
