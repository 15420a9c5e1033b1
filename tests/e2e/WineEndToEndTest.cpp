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

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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
        // wine's own fonts count only from the prefix's Fonts folder.
        const std::string fonts = m_environment["WINEPREFIX"] + "/drive_c/windows/Fonts/";
        runQuiet({"/bin/sh", "-c", "ln -sf /usr/share/wine/fonts/*.ttf '" + fonts + "'"}, {});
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

// Runs an X client on `display` and waits for it; its exit status.
int onDisplay(const std::string& display, std::vector<std::string> arguments)
{
    return runQuiet(arguments, {{"DISPLAY", display}});
}

// A picture of the whole screen; the number of colours in it, 0 if none.
int screenshot(const std::string& display, const std::string& file)
{
    if (onDisplay(display, {"/usr/bin/import", "-window", "root", file}) != 0)
        return 0;
    vms::test::Result colours =
        vms::test::run({"/usr/bin/convert", file, "-alpha", "off", "-unique-colors", "txt:-"});
    return static_cast<int>(std::count(colours.out.begin(), colours.out.end(), '\n'));
}

bool shows(const std::string& file, const std::string& colour)
{
    vms::test::Result colours =
        vms::test::run({"/usr/bin/convert", file, "-alpha", "off", "-unique-colors", "txt:-"});
    std::string lower = colours.out;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    return lower.find(colour) != std::string::npos;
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

TEST_F(EndToEndUnderWine, ListStatusBackupDiffRestoreDiffAnUnplugToldAndProvisionOverReplugs)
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
    {
        SCOPED_TRACE("status --watch and an unplug");
        vms::test::checkWatchToldUnplugged(tool, server);
    }
    tool.unplug(server);
    {
        SCOPED_TRACE("provision");
        vms::test::checkProvisionOverReplugs(tool, server, 5);
    }
}

class WindowsUnderWine : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (env("VMS_E2E_WINE64").empty() || env("VMS_E2E_GUI").empty())
            GTEST_SKIP() << "needs VMS_E2E_WINE64, VMS_E2E_WINESERVER and VMS_E2E_GUI";
    }
};

// The program on an X server of its own with Windows' own platform plugin
// and wine's fonts: it finds the unit, shows its status, reads and writes
// a GSM number, and comes back after an unplug. The screenshots stay in
// VMS_E2E_SHOTS for a person to look at.
TEST_P(WindowsUnderWine, FindTheUnitReadAndWriteAGsmNumberAndComeBackAfterAReplug)
{
    const int scale = GetParam();
    const std::string shots = env("VMS_E2E_SHOTS").empty() ? "." : env("VMS_E2E_SHOTS");
    const std::string shot = shots + "/windows-unit-scale" + std::to_string(scale);
    vms::test::UnitServer server;
    server.plug();
    OwnDisplay display(1366 * scale, 768 * scale);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    WineSession wine(display.name());
    ASSERT_TRUE(wine.ready()) << "the wine prefix could not be made";

    // wine hands no QT_* variable of Linux to a Windows program: cmd sets them.
    std::string program = "Z:" + env("VMS_E2E_GUI");
    std::replace(program.begin(), program.end(), '/', '\\');
    vms::test::SpawnOptions options;
    options.environment = wine.environment();
    vms::test::Child tool({wine.wine(), "cmd.exe", "/c",
                           "set QT_QPA_PLATFORM=windows&& set QT_SCALE_FACTOR=" +
                               std::to_string(scale) + "&& " + program},
                          options);
    const std::string& x = display.name();
    // Where a window is: X, Y, WIDTH and HEIGHT of xdotool, by title.
    // A window found may be gone before its geometry is asked (the program
    // makes its native window anew as it settles): then it is looked for
    // again, each look waiting for a window as before.
    const auto place = [&](const std::string& title) {
        vms::test::SpawnOptions on;
        on.environment = {{"DISPLAY", x}};
        std::map<std::string, int> values;
        for (int look = 0; look < 5 && !values.contains("WIDTH"); ++look) {
            const vms::test::Result found =
                vms::test::run({"/usr/bin/timeout", "60", "/usr/bin/xdotool", "search", "--sync",
                                "--onlyvisible", "--name", title, "getwindowgeometry", "--shell"},
                               on);
            std::istringstream lines(found.out);
            for (std::string line; std::getline(lines, line);)
                if (const auto eq = line.find('='); eq != std::string::npos)
                    values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
        return values;
    };
    // Places in the windows as Tahoma lays them out at scale 1; the buttons
    // keep theirs from the right and bottom edges.
    const auto click = [&](int atX, int atY) {
        onDisplay(x, {"/usr/bin/xdotool", "mousemove", std::to_string(atX), std::to_string(atY),
                      "click", "1"});
    };

    // The status every 100 ms; past the modem's search the network state
    // turns green (HOME_NETWORK), which only a status report draws.
    const auto main = place("^Veltrano Mini Setup");
    ASSERT_TRUE(main.contains("WIDTH")) << "no main window";
    ASSERT_TRUE(server.waitForRequests("GS", 60, std::chrono::seconds(60)))
        << "the program does not poll the unit";
    EXPECT_GT(screenshot(x, shot + "-status.png"), 20);
    EXPECT_TRUE(shows(shot + "-status.png", "#008000")) << "no status drawn in " << shot;

    // "GSM numbers": read them, change the fifth, write.
    click(main.at("X") + main.at("WIDTH") - 72 * scale, main.at("Y") + 119 * scale);
    const auto gsm = place("^GSM");
    ASSERT_TRUE(gsm.contains("WIDTH")) << "no GSM window";
    const auto gsmAt = [&](int fromRight, int fromTop) {
        click(gsm.at("X") + gsm.at("WIDTH") - fromRight * scale, gsm.at("Y") + fromTop * scale);
    };
    const auto gsmButton = [&](int fromRight) {
        click(gsm.at("X") + gsm.at("WIDTH") - fromRight * scale,
              gsm.at("Y") + gsm.at("HEIGHT") - 21 * scale);
    };
    gsmButton(138);
    EXPECT_TRUE(server.waitForRequests("GN", 6, std::chrono::seconds(30))) << "no GSM read";
    gsmAt(112, 135);
    onDisplay(x, {"/usr/bin/xdotool", "key", "ctrl+a"});
    onDisplay(x, {"/usr/bin/xdotool", "type", "--delay", "30", "+38165000222"});
    gsmButton(52);
    EXPECT_TRUE(server.waitForRequests("SN", 1, std::chrono::seconds(30))) << "no GSM write";
    // Back from the unit: read again, the number stays. The buttons rest
    // until the unit has confirmed the last number, so a click may come
    // too early, as a person's would; they click again.
    bool reading = false;
    for (int attempt = 0; attempt < 10 && !reading; ++attempt) {
        gsmButton(138);
        reading = server.waitForRequests("GN", 7, std::chrono::seconds(2));
    }
    EXPECT_TRUE(reading) << "no second GSM read";
    EXPECT_TRUE(server.waitForRequests("GN", 12, std::chrono::seconds(30)));
    const vms::device::Memory memory = server.memory();
    const std::string stored(memory.begin(), memory.end());
    EXPECT_NE(stored.find("38165000222"), std::string::npos) << "the unit does not hold it";
    EXPECT_GT(screenshot(x, shot + "-gsm.png"), 20);

    // Out and in again: the program polls the unit that came back.
    server.unplug();
    EXPECT_GT(screenshot(x, shot + "-unplugged.png"), 20);
    server.plug();
    const unsigned polled = server.requests("GS");
    EXPECT_TRUE(server.waitForRequests("GS", polled + 30, std::chrono::seconds(60)))
        << "the program does not come back to the unit";
    EXPECT_GT(screenshot(x, shot + "-replugged.png"), 20);
    EXPECT_TRUE(shows(shot + "-replugged.png", "#008000")) << "no status after the replug";
}

INSTANTIATE_TEST_SUITE_P(AtScale, WindowsUnderWine, ::testing::Values(1, 2));

} // namespace
