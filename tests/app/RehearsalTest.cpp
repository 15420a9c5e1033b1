// The simulated mode's menu: a slow, a silent and an unplugged unit, as a
// technician rehearses them, seen through the windows the program builds.

#include "../windows/ScriptedDialogs.h"

#include "app/RehearsalMenu.h"
#include "app/Simulation.h"
#include "windows/CallPhonebook.h"
#include "windows/DevReader.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"
#include "windows/widgets/StatusBar.h"

#include "device/ImitationDevice.h"
#include "hid/MainThreadHandoff.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace
{

const QString kNoAnswer = QStringLiteral("Nema odgovora iz uredjaja!");

// The program as main() builds it with --simulate.
struct Program {
    ScriptedDialogs dialogs;
    app::Simulation sim = app::makeSimulation();
    hid::MainThreadHandoff handoff;
    std::unique_ptr<windows::HandoffPump> pump;
    std::unique_ptr<windows::Forms> forms;
    app::RehearsalMenu* menu = nullptr;

    Program()
    {
        pump = std::make_unique<windows::HandoffPump>(handoff, *sim.bus);
        forms = std::make_unique<windows::Forms>(*sim.bus, handoff);
        menu = new app::RehearsalMenu(*windows::MainForm, sim);
        windows::MainForm->show();
    }
    ~Program()
    {
        forms.reset();
        pump.reset();
    }

    bool present() const
    {
        return QTest::qWaitFor([] { return windows::MainForm->VeltranoPresent(); }, 5000);
    }

    // Writes phonebook record 1 and says how long the write took.
    qint64 writeRecord()
    {
        windows::TfrmCallPhonebook* w = windows::frmCallPhonebook;
        w->Grid1ColRowChanged(0, 0);
        w->edGSMCallNumber->setText(QStringLiteral("0641112223"));
        QElapsedTimer clock;
        clock.start();
        w->btnSetOnePhonebookRecordClick();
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
};

void RehearsalTest::menuOnlyOffersWhatCanBeDone()
{
    Program program;
    QVERIFY(program.present());
    app::RehearsalMenu* m = program.menu;
    QCOMPARE(windows::MainForm->menuBar()->findChild<QMenu*>(QStringLiteral("mnuSimulacija")),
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
    app::RehearsalMenu* m = program.menu;

    m->actUnplug->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!windows::MainForm->VeltranoPresent(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(windows::MainForm->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj NIJE prisutan"), 2000);
    QVERIFY(!m->actUnplug->isEnabled());
    QVERIFY(m->actPlugIn->isEnabled());

    m->actPlugIn->trigger();
    QVERIFY(program.present());
    QTRY_COMPARE_WITH_TIMEOUT(windows::MainForm->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj prisutan"), 2000);
    QVERIFY(m->actUnplug->isEnabled());
    QVERIFY(!m->actPlugIn->isEnabled());
    // Plugging in twice does not put a second unit on the bus.
    QVERIFY(!program.sim.plugIn());
    QCOMPARE(program.sim.bus->present().size(), std::size_t{2});
}

void RehearsalTest::silentUnitLeavesTheWriteUnanswered()
{
    Program program;
    QVERIFY(program.present());
    windows::MainForm->cbGetStatusAuto->setChecked(false);

    program.menu->actSilent->trigger();
    program.writeRecord();
    QCOMPARE(program.dialogs.count(QStringLiteral("information"), kNoAnswer), 1);

    program.menu->actSound->trigger();
    program.writeRecord();
    QCOMPARE(program.dialogs.messages.size(), std::size_t{1});
}

void RehearsalTest::slowUnitAnswersLateButInTime()
{
    Program program;
    QVERIFY(program.present());
    windows::MainForm->cbGetStatusAuto->setChecked(false);

    program.menu->actSlow->trigger();
    const qint64 elapsed = program.writeRecord();
    QVERIFY2(elapsed >= app::Simulation::SlowLatency.count(), qPrintable(QString::number(elapsed)));
    QVERIFY(program.dialogs.messages.empty());
    QVERIFY(!windows::frmCallPhonebook->WaitForOk);
}

QTEST_MAIN(RehearsalTest)
#include "RehearsalTest.moc"
