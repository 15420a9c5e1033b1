// The cost of the trend window while the tool polls: the tool's windows on
// the simulated device, as --simulate runs them, with fifteen minutes of
// reports in the trend, measured in turns with the trend window hidden (the
// floor) and shown on the 15-minute span. Meant for a real display server
// (bench/trend/measure.sh runs it under Xvfb); it prints the display
// server's CPU as well when XVFB_PID names it.

#include "device/Simulation.h"
#include "windows/Debug.h"
#include "windows/DevReader.h"
#include "windows/Dialogs.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"

#include "../../tests/windows/WindowNames.h"
#include "windows/Trend.h"

#include "hid/MainThreadHandoff.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{

// This is the CPU time of all of this process's threads; only differences between two readings are
// used.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// utime + stime of another process, in seconds; 0 when it cannot be read.
double otherCpuSeconds(qint64 pid)
{
    if (pid <= 0)
        return 0;
    // The name in parentheses may itself hold spaces or ')', so the split starts 2 bytes past the
    // last ')'. State is index 0 there, which puts utime at 11 and stime at 12, both in clock
    // ticks.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// Nothing is shown and confirm always answers false, so a run never stops for a dialog and every
// confirmation is declined.
class QuietDialogs final : public vms::windows::Dialogs
{
public:
    void information(QWidget*, const QString&) override {}
    void warning(QWidget*, const QString&, bool) override {}
    void error(QWidget*, const QString&) override {}
    bool confirm(QWidget*, const QString&, const QString&, Icon, Button) override { return false; }
    QString saveFileName(QWidget*, const SaveOptions&) override { return {}; }
    QString openFileName(QWidget*, const OpenOptions&) override { return {}; }
};

// This runs a nested event loop, so timers, device reports and repaints keep being handled while
// the benchmark waits.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Fifteen minutes of reports that move as the simulated device's do.
void prefill(vms::windows::TfrmTrend& trend)
{
    const QDateTime now = QDateTime::currentDateTime();
    // There are 9000 reports 100 ms apart, which is 900 s, or fifteen minutes. i counts down, so
    // the oldest comes first at now minus 100·i ms, while t runs from 0 to 899 900 ms.
    for (int i = 9000; i > 0; --i) {
        const qint64 t = 100LL * (9000 - i);
        vms::link::StatusReport status;
        // raw1 follows a triangle with a 40 s period. Phase 0 gives 600, phase 10 000 gives 600 +
        // 10 000·2800/20 000 = 2000, and phase 20 000 gives the peak of 3400.
        const qint64 phase = t % 40'000;
        status.raw1 = static_cast<std::uint16_t>(600 + (phase < 20'000 ? phase : 40'000 - phase) *
                                                           2800 / 20'000);
        status.calc1 = status.raw1 * 220;
        // signal steps through 2 to 4 every 7 s and rssi through 14 to 22 every second, while the
        // three inputs toggle every 3, 5 and 7 s.
        status.signal = static_cast<std::uint8_t>(2 + (t / 7000) % 3);
        status.rssi = static_cast<std::uint8_t>(14 + (t / 1000) % 9);
        status.din1 = static_cast<std::uint8_t>((t / 3000) % 2);
        status.din2 = static_cast<std::uint8_t>((t / 5000) % 2);
        status.din3 = static_cast<std::uint8_t>((t / 7000) % 2);
        trend.addStatusAt(status, now.addMSecs(-100LL * i));
    }
}

struct Turn {
    // process and server are CPU percentages of one core over the turn's wall time.
    double process = 0; // % of one core
    double server = 0;
    int redraws = 0;
};

Turn measure(int seconds, qint64 serverPid)
{
    // Every figure is a difference over the wall time, so 0.4 s of CPU in a 20 s turn gives 2 %.
    const int redraws0 = vms::windows::frmTrend->redrawCount();
    const double cpu0 = processCpuSeconds();
    const double server0 = otherCpuSeconds(serverPid);
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    return {100.0 * (processCpuSeconds() - cpu0) / elapsed,
            100.0 * (otherCpuSeconds(serverPid) - server0) / elapsed,
            vms::windows::frmTrend->redrawCount() - redraws0};
}

} // namespace

int main(int argc, char* argv[])
{
    // std::max keeps at least one second and one turn, even when atoi reads 0 from a non-number.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int turns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    // This is 0 when XVFB_PID is unset or not a number; the server's figure then reads 0 and its
    // summary line is skipped.
    const qint64 serverPid = qEnvironmentVariableIntValue("XVFB_PID");

    QApplication qtApp(argc, argv);
    QuietDialogs dialogs;
    vms::windows::setDialogs(&dialogs);
    vms::device::Simulation sim = vms::device::Simulation::plugged({.units = 1, .mouse = true});
    vms::hid::MainThreadHandoff handoff;
    vms::windows::HandoffPump pump(handoff, *sim.bus);
    vms::windows::Forms forms(*sim.bus, handoff);
    vms::windows::nameWindows(&forms);

    // Waits until the debug window's edit first changes its text, or 10 s at most, before the
    // trend is filled.
    QEventLoop firstStatus;
    QObject::connect(vms::windows::frmDebug->sEdit1, &QLineEdit::textChanged, &firstStatus,
                     &QEventLoop::quit);
    QTimer::singleShot(10000, &firstStatus, &QEventLoop::quit);
    vms::windows::MainForm->show();
    firstStatus.exec();

    vms::windows::TfrmTrend& trend = *vms::windows::frmTrend;
    trend.btTrendClearClick(); // the reports so far would be older than the filled ones
    prefill(trend);
    trend.cbTrendSpan->setCurrentIndex(trend.cbTrendSpan->findData(15));
    std::printf("platform %s; %zu reports in the trend, span %d min; %d turns of %d s each\n",
                qPrintable(QGuiApplication::platformName()), trend.ring().size(),
                trend.spanMinutes(), turns, seconds);

    Turn floor;
    Turn shown;
    for (int i = 0; i < turns; ++i) {
        // Each state gets one second to settle, so the redraws caused by hiding or showing the
        // trend fall outside the measurement.
        trend.hide();
        runFor(1000);
        const Turn hidden = measure(seconds, serverPid);
        trend.show();
        runFor(1000);
        const Turn visible = measure(seconds, serverPid);
        std::printf("turn %d: trend hidden %.2f %%, shown %.2f %% of one core (display server "
                    "%.2f %% / %.2f %%; %d redraws)\n",
                    i + 1, hidden.process, visible.process, hidden.server, visible.server,
                    visible.redraws);
        // Dividing each turn by turns builds the mean as it goes; redraws are summed rather than
        // averaged.
        floor.process += hidden.process / turns;
        floor.server += hidden.server / turns;
        shown.process += visible.process / turns;
        shown.server += visible.server / turns;
        shown.redraws += visible.redraws;
    }
    std::printf("polling with the trend shown (15 min, %zu reports): %.2f %% of one core; floor "
                "(trend hidden, same run): %.2f %%; the trend's cost: %.2f %% (target <= 1)\n",
                trend.ring().size(), shown.process, floor.process, shown.process - floor.process);
    if (serverPid > 0)
        std::printf("display server meanwhile: %.2f %% shown, %.2f %% hidden\n", shown.server,
                    floor.server);

    // Clears the global dialogs pointer while dialogs is still alive.
    vms::windows::setDialogs(nullptr);
    return 0;
}
