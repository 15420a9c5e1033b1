// The simulated mode's menu: a slow, a silent and an unplugged unit, as a
// technician rehearses them, seen through the windows the program builds.

#include "../windows/ScriptedDialogs.h"

#include "app/RehearsalMenu.h"
#include "device/Simulation.h"
#include "windows/CallPhonebook.h"
#include "windows/DevReader.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"

#include "../windows/WindowNames.h"
#include "windows/SessionLink.h"
#include "windows/widgets/StatusBar.h"

#include "device/ImitationDevice.h"
#include "hid/MainThreadHandoff.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace
{

// Compared exactly against the message boxes' texts, so it must match the form's wording character
// for character.
const QString kNoAnswer = QStringLiteral("Nema odgovora iz uredjaja!");

// The program as main() builds it with --simulate.
struct Program {
    // Collects the message boxes the program raises, which the tests count by kind and text.
    ScriptedDialogs dialogs;
    vms::device::Simulation sim;
    vms::hid::MainThreadHandoff handoff;
    std::unique_ptr<vms::windows::HandoffPump> pump;
    std::unique_ptr<vms::windows::Forms> forms;
    vms::app::RehearsalMenu* menu = nullptr;

    // The simulation's bus comes first, because the handoff pump and the forms are built on it,
    // and the forms are named before MainForm is used by the menu and show(). The lambda is asked
    // for the serial in use each time the menu acts, not once at construction.
    explicit Program(int units = 1)
        : sim(vms::device::Simulation::plugged({.units = units, .mouse = true}))
    {
        pump = std::make_unique<vms::windows::HandoffPump>(handoff, *sim.bus);
        forms = std::make_unique<vms::windows::Forms>(*sim.bus, handoff);
        vms::windows::nameWindows(forms.get());
        menu = new vms::app::RehearsalMenu(*vms::windows::MainForm, sim,
                                           [] { return vms::windows::MainForm->SerialInUse(); });
        vms::windows::MainForm->show();
    }
    // Takes things down in reverse: the names are cleared before the forms go, and the forms go
    // before the pump.
    ~Program()
    {
        vms::windows::nameWindows(nullptr);
        forms.reset();
        pump.reset();
    }

    // The form learns of the unit through the event loop, so presence is polled for up to five
    // seconds instead of read once.
    bool present() const
    {
        return QTest::qWaitFor([] { return vms::windows::MainForm->VeltranoPresent(); }, 5000);
    }

    // Writes phonebook record 1 and says how long the write took.
    qint64 writeRecord()
    {
        vms::windows::TfrmCallPhonebook* w = vms::windows::frmCallPhonebook;
        // Selecting the grid's first cell picks the record that the number and the write below go
        // to.
        w->Grid1ColRowChanged(0, 0);
        w->edGSMCallNumber->setText(QStringLiteral("0641112223"));
        // The clock starts just before the write is sent, so the elapsed time covers the unit's
        // answer and the session's wait.
        QElapsedTimer clock;
        clock.start();
        w->btnSetOnePhonebookRecordClick();
        // Returns -1 when the session is still busy after 15 seconds.
        if (!QTest::qWaitFor([] { return !vms::windows::MainForm->Session().busy(); }, 15000))
            return -1;
        return clock.elapsed();
    }
};

} // namespace

class RehearsalTest : public QObject
{
    Q_OBJECT

private slots:
    void menuOnlyOffersWhatCanBeDone();
    void unplugAndPlugInAgain();
    void silentUnitLeavesTheWriteUnanswered();
    void slowUnitAnswersLateButInTime();
    void severalUnitsTheMenuActsOnTheOneInUse();
};

void RehearsalTest::menuOnlyOffersWhatCanBeDone()
{
    Program program;
    QVERIFY(program.present());
    // Sound is the starting behaviour. aboutToShow is emitted by hand because the actions' enabled
    // states are checked right after it, and with a unit plugged in only Unplug may be offered.
    vms::app::RehearsalMenu* m = program.menu;
    QCOMPARE(vms::windows::MainForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuSimulacija")),
             m->menu);
    QVERIFY(m->actSound->isChecked());
    emit m->menu->aboutToShow();
    QVERIFY(m->actUnplug->isEnabled());
    QVERIFY(!m->actPlugIn->isEnabled());
}

void RehearsalTest::unplugAndPlugInAgain()
{
    Program program;
    QVERIFY(program.present());
    vms::app::RehearsalMenu* m = program.menu;

    // Unplugging changes both the form's presence and the status bar's panel 1, and it swaps which
    // of the two actions is enabled.
    m->actUnplug->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!vms::windows::MainForm->VeltranoPresent(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(vms::windows::MainForm->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj NIJE prisutan"), 2000);
    QVERIFY(!m->actUnplug->isEnabled());
    QVERIFY(m->actPlugIn->isEnabled());

    m->actPlugIn->trigger();
    QVERIFY(program.present());
    QTRY_COMPARE_WITH_TIMEOUT(vms::windows::MainForm->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj prisutan"), 2000);
    QVERIFY(m->actUnplug->isEnabled());
    QVERIFY(!m->actPlugIn->isEnabled());
    // Plugging in twice does not put a second unit on the bus.
    QVERIFY(!program.sim.plugIn());
    // Two devices are on the bus because the simulation was plugged with a mouse beside the one
    // unit.
    QCOMPARE(program.sim.bus->present().size(), std::size_t{2});
}

void RehearsalTest::silentUnitLeavesTheWriteUnanswered()
{
    Program program;
    QVERIFY(program.present());
    // Turns off the automatic status check, so the write is the only traffic and the warning count
    // below has no other source.
    vms::windows::MainForm->cbGetStatusAuto->setChecked(false);

    program.menu->actSilent->trigger();
    // The silent unit leaves the write unanswered, which raises exactly one no-answer warning.
    program.writeRecord();
    QCOMPARE(program.dialogs.count(QStringLiteral("warning"), kNoAnswer), 1);

    program.menu->actSound->trigger();
    // With Sound restored the write is answered, so the message count stays at the single warning
    // from before.
    program.writeRecord();
    QCOMPARE(program.dialogs.messages.size(), std::size_t{1});
}

void RehearsalTest::slowUnitAnswersLateButInTime()
{
    Program program;
    QVERIFY(program.present());
    vms::windows::MainForm->cbGetStatusAuto->setChecked(false);

    // The elapsed time must reach SlowLatency, which shows the delay was applied, yet no warning
    // appears and the session is free again, so the delay stays within the session's wait.
    program.menu->actSlow->trigger();
    const qint64 elapsed = program.writeRecord();
    QVERIFY2(elapsed >= vms::device::Simulation::SlowLatency.count(),
             qPrintable(QString::number(elapsed)));
    QVERIFY(program.dialogs.messages.empty());
    QVERIFY(!vms::windows::MainForm->Session().busy());
}

void RehearsalTest::severalUnitsTheMenuActsOnTheOneInUse()
{
    Program program(3);
    QVERIFY(program.present());
    // Three units plus the mouse make four devices on the bus.
    QCOMPARE(program.sim.bus->present().size(), std::size_t{4});
    vms::windows::TMainForm* form = vms::windows::MainForm;
    QCOMPARE(form->cbUnits->count(), 3);
    // Each combo entry begins with its unit's serial and a space, in the order 0001, 0002, 0003.
    for (int i = 0; i < 3; ++i)
        QVERIFY(form->cbUnits->itemText(i).startsWith(QStringLiteral("VM8-SIM-000%1 ").arg(i + 1)));

    // Waits until both the serial in use and the open device belong to the second unit before the
    // menu is used.
    form->cbUnitsActivated(1);
    QTRY_VERIFY_WITH_TIMEOUT(form->SerialInUse() == u"VM8-SIM-0002" && form->CurrentDevice(), 5000);
    vms::app::RehearsalMenu* m = program.menu;
    // The menu acts only on the unit in use, so units[1] turns silent while units[0] keeps Sound.
    // Triggering Sound afterwards restores units[1] before the unplug.
    m->actSilent->trigger();
    QVERIFY(program.sim.units[1].behaviour == vms::device::Simulation::Unit::Silent);
    QVERIFY(program.sim.units[0].behaviour == vms::device::Simulation::Unit::Sound);
    m->actSound->trigger();

    // Unplug takes out only the unit in use: the form loses its device and the bus drops from four
    // devices to three.
    m->actUnplug->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() == nullptr, 5000);
    QCOMPARE(program.sim.bus->present().size(), std::size_t{3});
    emit m->menu->aboutToShow();
    QVERIFY(m->actPlugIn->isEnabled());
    // Plugging in brings back the same serial, and the form takes it up again as the unit in use.
    m->actPlugIn->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(form->SerialInUse() == u"VM8-SIM-0002" && form->CurrentDevice(), 5000);
    // Each unit keeps its own memory.
    QVERIFY(program.sim.units[0].device != program.sim.units[1].device);
}

QTEST_MAIN(RehearsalTest)
#include "RehearsalTest.moc"
