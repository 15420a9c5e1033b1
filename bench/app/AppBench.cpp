// Runs the tool's windows against the simulated device, as --simulate does,
// and prints the CPU an acknowledged write burns while it waits for a silent
// device. Start-up and polling are measured on the real program by
// measure.sh.

#include "device/Simulation.h"
#include "windows/Debug.h"
#include "windows/DevReader.h"
#include "windows/Dialogs.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"

#include "../../tests/windows/WindowNames.h"
#include "windows/GSMNumbers.h"
#include "windows/SessionLink.h"

#include "device/ImitationDevice.h"
#include "hid/MainThreadHandoff.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace
{

double mainThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Answers every message box silently: the bench has no one to click.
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

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication qtApp(argc, argv);
    QuietDialogs dialogs;
    vms::windows::setDialogs(&dialogs);
    vms::device::Simulation sim = vms::device::Simulation::plugged({.units = 1, .mouse = true});
    vms::hid::MainThreadHandoff handoff;
    vms::windows::HandoffPump pump(handoff, *sim.bus);
    vms::windows::Forms forms(*sim.bus, handoff);
    vms::windows::nameWindows(&forms);

    // The first status report writes its first value into the debug window.
    QEventLoop firstStatus;
    QObject::connect(vms::windows::frmDebug->sEdit1, &QLineEdit::textChanged, &firstStatus,
                     &QEventLoop::quit);
    QTimer::singleShot(10000, &firstStatus, &QEventLoop::quit);
    vms::windows::MainForm->show();
    firstStatus.exec();

    // An acknowledged write to a silent device: the wait should sleep.
    vms::windows::MainForm->cbGetStatusAuto->setChecked(false);
    vms::device::Faults silent;
    silent.silent = true;
    sim.units.front().device->setFaults(silent);
    const double wait0 = mainThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    vms::settings::DeviceSettings target;
    target.gsmNumbers[0] = u"0";
    vms::windows::SessionLink& link = vms::windows::MainForm->Session();
    QEventLoop answered;
    link.whenEnded(link.write(target, {{vms::settings::Group::GsmNumbers, 0}}, false), &answered,
                   [&answered](vms::protocol::Outcome) { answered.quit(); });
    answered.exec();
    std::printf("acknowledged wait on a silent device: %lld ms (floor: the time-out, 900 to "
                "1000 ms), %.2f ms CPU on the main thread (goal: near 0)\n",
                static_cast<long long>(wall.elapsed()), 1000.0 * (mainThreadCpuSeconds() - wait0));

    vms::windows::setDialogs(nullptr);
    return 0;
}
