// The Windows programs under wine against the unit server, through wine's
// own HID stack: winebus reads the emulated hidraw node over udev, and the
// programs find the unit with SetupAPI and hid.dll as on Windows.
//
// Everything wine runs here lives in a prefix of the test's own, in a
// temporary folder, with a wine server of its own started inside
// umockdev's sandbox (wine's device host must start there to see the
// node) and stopped at the end. Paths come from the environment:
// VMS_E2E_WINE64, VMS_E2E_WINESERVER, VMS_E2E_CLI (the Windows .exe) and,
// for the window test, VMS_E2E_GUI and VMS_E2E_SHOTS (a folder).

#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs a program with its output nowhere and waits for it: wine's server
// and service processes would keep a pipe open long after.
int runQuiet(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (const auto& [key, value] : environment)
            ::setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An X server of its own for the window test, its display read from Xvfb.
class OwnDisplay
{
public:
    OwnDisplay(int width, int height)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[16] = {};
        std::size_t got = 0;
        while (got < sizeof buffer - 1) {
            const ssize_t n = ::read(fds[0], buffer + got, sizeof buffer - 1 - got);
            if (n <= 0 || std::memchr(buffer, '\n', got + static_cast<std::size_t>(n)))
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fds[0]);
        const int number = std::atoi(buffer);
        if (buffer[0] >= '0' && buffer[0] <= '9')
            m_name = ":" + std::to_string(number);
    }
    ~OwnDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A wine prefix and server of the test's own; the unit server must exist
// before, so that wine's device host starts inside its sandbox.
class WineSession
{
public:
    explicit WineSession(const std::string& display = {})
    {
        m_wine = env("VMS_E2E_WINE64");
        m_server = env("VMS_E2E_WINESERVER");
        char folder[] = "/tmp/vms-e2e-wine-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        m_folder = folder;
        m_environment = {{"WINEPREFIX", m_folder + "/prefix"},
                         {"WINEDEBUG", "-all"},
                         // No Mono, no Gecko; and no debugger that would end
                         // a crashed program with a zero exit.
                         {"WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d"},
                         {"DISPLAY", display}};
        std::map<std::string, std::string> boot = m_environment;
        boot["DISPLAY"] = "";
        if (runQuiet({m_wine, "wineboot", "--init"}, boot) != 0)
            return;
        runQuiet({m_server, "-w"}, m_environment);
        // winebus starts its udev bus only with SDL off.
        const std::string registry = m_environment["WINEPREFIX"] + "/system.reg";
        std::ifstream in(registry);
        std::stringstream text;
        text << in.rdbuf();
        std::string reg = text.str();
        const std::string key = "[System\\\\CurrentControlSet\\\\Services\\\\winebus]";
        const auto at = reg.find(key);
        if (at == std::string::npos)
            return;
        const auto line = reg.find('\n', at);
        reg.insert(line + 1, "\"Enable SDL\"=dword:00000000\n");
        std::ofstream(registry) << reg;
        // One server for the whole run, and the session's services started
        // now, with our display and inside the sandbox.
        runQuiet({m_server, "-p"}, m_environment);
        runQuiet({m_wine, "cmd.exe", "/c", "exit"}, m_environment);
        m_ready = true;
    }
    ~WineSession()
    {
        if (!m_folder.empty()) {
            runQuiet({m_server, "-k"}, m_environment);
            runQuiet({m_server, "-w"}, m_environment);
            runQuiet({"/bin/rm", "-rf", m_folder}, {});
        }
    }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    bool ready() const { return m_ready; }
    const std::string& folder() const { return m_folder; }
    const std::string& wine() const { return m_wine; }
    const std::map<std::string, std::string>& environment() const { return m_environment; }

private:
    std::string m_wine;
    std::string m_server;
    std::string m_folder;
    std::map<std::string, std::string> m_environment;
    bool m_ready = false;
};

vms::test::Tool wineTool(const WineSession& wine)
{
    vms::test::Tool tool;
    tool.command = {wine.wine(), env("VMS_E2E_CLI")};
    tool.options.environment = wine.environment();
    tool.folder = wine.folder();
    // Drive Z: is the Linux root.
    tool.fileName = [](const std::string& file) { return "Z:" + file; };
    // wine turns SIGINT into the console's Ctrl+C for the program.
    tool.interrupt = [](vms::test::Child& child) { child.signal(SIGINT); };
    // wine makes its device a moment after the node appears, and lets go
    // of it a moment after it leaves: the list tells when.
    tool.awaitUnit = [](const vms::test::Tool& t) {
        for (int attempt = 0; attempt < 40; ++attempt)
            if (t.run({"list"}).out.find("Veltrano 8") != std::string::npos)
                return;
        FAIL() << "wine does not list the unit";
    };
    tool.awaitGone = [](const vms::test::Tool& t) {
        for (int attempt = 0; attempt < 40; ++attempt)
            if (t.run({"list"}).out.find("Veltrano 8") == std::string::npos)
                return;
        FAIL() << "wine still lists the unit";
    };
    return tool;
}

class EndToEndUnderWine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (env("VMS_E2E_WINE64").empty() || env("VMS_E2E_CLI").empty())
            GTEST_SKIP() << "needs VMS_E2E_WINE64, VMS_E2E_WINESERVER and VMS_E2E_CLI";
    }
};

TEST_F(EndToEndUnderWine, ListStatusBackupDiffRestoreDiffAndProvisionOverReplugs)
{
    vms::test::UnitServer server;
    server.plug();
    WineSession wine;
    ASSERT_TRUE(wine.ready()) << "the wine prefix could not be made";
    const vms::test::Tool tool = wineTool(wine);
    {
        SCOPED_TRACE("list, status, backup, diff, restore, diff");
        vms::test::checkListStatusBackupDiffRestore(tool, server);
    }
    tool.unplug(server);
    {
        SCOPED_TRACE("provision");
        vms::test::checkProvisionOverReplugs(tool, server, 5);
    }
}

} // namespace
