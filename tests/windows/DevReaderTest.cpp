// The main window on the virtual bus with the imitation device: start-up,
// device connection, sending, reply dispatch, dashboard, timer and history.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Debug.h"
#include "windows/GSMNumbers.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/SessionLink.h"
#include "windows/SettingsFile.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/Shape.h"
#include "windows/widgets/StatusBar.h"

#include "link/connection/DeviceConnection.h"
#include "protocol/UnitSession.h"

#include "../files/FileSizeLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cerrno>

using harness::countCode;
using harness::lines;
using harness::Tool;
using vms::windows::SessionLink;
using vms::windows::TMainForm;

namespace
{

using Reply = std::array<std::uint8_t, 64>;

// A status reply laid out by its byte table; everything else zero.
Reply statusReply()
{
    // Zero-filled 64-byte payload without a report ID, as ShowRead takes it. With 'G','S' in front
    // it is a status reply, so every field a test does not set reads as zero.
    Reply r{};
    r[0] = 'G';
    r[1] = 'S';
    return r;
}

void showRead(TMainForm* form, const Reply& reply, std::uint16_t size = 64)
{
    // Hands the payload straight to the form's read handler on the GUI thread, bypassing the bus.
    // The size defaults to all 64 bytes.
    form->ShowRead(form->CurrentDevice(), 0, reply.data(), size);
}

QColor textColour(const QWidget* w)
{
    // The colour the widget currently draws its text in, used for the network-state checks.
    return w->palette().color(QPalette::WindowText);
}

bool isRed(const QFrame* panel)
{
    // Counts as red only when the panel's window colour is exactly (255, 0, 0).
    return panel->palette().color(QPalette::Window) == QColor(255, 0, 0);
}

} // namespace

class DevReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // C locale, so that calculated values print with a decimal point.
    // calculatedValuesUseLocaleSeparator changes the locale and then sets it back to this one.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void startupFindsDeviceSendsFirmwareRequestAndPolls();
    void windowsAreCreatedHiddenAndShownModelessly();
    void deviceNames_data();
    void deviceNames();
    void severalUnitsOnlyTheChosenOneHearsAnything();
    void chosenUnitPulledOutAndBackIsChosenAgain();
    void unitsTheUserMayNotOpenOrWithOneSerialAreListed();
    void unplugDeviceEmptiesCurrentDeviceAndSilencesButtons();
    void unplugOtherInterfaceReacquiresDevice();
    void failedWriteLogsOneLineAndCounts();
    void readErrorIsLogged();
    void replyWithoutBranchOnlyCounts_data();
    void replyWithoutBranchOnlyCounts();
    void firmwareReply();
    void acknowledgedWaitTimesOutOnceWhenSilent();
    void acknowledgedWaitReturnsOnAnswer();
    void goBootloaderUnticksAutomaticBeforeWriting();
    void goBootloaderAnsweredNoSendsNothing();
    void dashboardAppliesStatusReport();
    void dashboardFieldCases_data();
    void dashboardFieldCases();
    void calculatedValuesUseLocaleSeparator();
    void unchangedTextsAreNotSetAgain();
    void statusBarDoubleClickResetsCountersOnYes();
    void timerCountsDownAndWatchesMemoryRead();
    void noUnitRestsTheMemoryButtons();
    void saveHistoryWritesCrLfLines();
    void saveHistoryFailureKeepsOldFile();
    void gaugeClampsToItsRange();
    void deviceTheUserMayNotOpenHasAStateOfItsOwn();
    void silentUnitIsShownAsNotAnsweringUntilItAnswers();
    void staleDashboardLooksStaleAndStaysReadable();
    void deviceButtonsRestWhileNoUnitIsInUse();
    void unplugMidReadLeavesFewReadErrors();
    void historyKeepsItsNewestLines();
    void textFromTheUnitIsPlainText();
    void messageBoxesShowPlainText();
    void memoryReadMessageLeavesTheTimerRunning();
};

void DevReaderTest::startupFindsDeviceSendsFirmwareRequestAndPolls()
{
    // By default Tool plugs the mouse and an imitation unit that answers.
    Tool tool;
    TMainForm* form = tool.start();

    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
    QVERIFY(form->VeltranoPresent());
    // The mouse is listed first, then the unit, with its serial appended in parentheses.
    QCOMPARE(lines(form->DevListBox),
             QStringList({QStringLiteral("USB Optical Mouse"),
                          QStringLiteral("Veltrano 8 (Serial=VM8-SIM-0001)")}));
    QVERIFY(lines(form->HistoryListBox).contains(QStringLiteral("Arrival of USB Optical Mouse")));
    QVERIFY(lines(form->HistoryListBox)
                .contains(QStringLiteral("Arrival of Veltrano 8 (Serial=VM8-SIM-0001)")));

    // "GF" is the first thing the device hears, then "GS" every tick.
    QTRY_VERIFY_WITH_TIMEOUT(tool.device->receivedCount() >= 1, 5000);
    // The first report the device received: 65 bytes, report ID 0, then 'G','F'.
    const auto first = tool.device->receivedReports().front();
    QCOMPARE(first.size(), std::size_t{65});
    QCOMPARE(first[0], std::uint8_t{0});
    QCOMPARE(first[1], std::uint8_t{'G'});
    QCOMPARE(first[2], std::uint8_t{'F'});
    // At least ten status polls within 5 s, which needs the timer running with Automatic ticked.
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'S') >= 10, 5000);
    QVERIFY(form->cbGetStatusAuto->isChecked());

    // The dashboard shows the device as present and its status.
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"),
                              5000);
    QVERIFY(form->sPanel1->isEnabled());
    QVERIFY(!isRed(form->sPanel1));
    QTRY_VERIFY_WITH_TIMEOUT(
        form->lbGSMSignal->text().startsWith(QStringLiteral("GSM Signal [RSSI:")), 5000);
    // "______" is the placeholder shown before any firmware reply.
    QTRY_VERIFY_WITH_TIMEOUT(form->lbFirmwareInfo->text() != QStringLiteral("______"), 5000);
    // Both the Tx/Rx panel and RxCnt show that replies were counted.
    QTRY_VERIFY_WITH_TIMEOUT(form->StatusBar1->panelText(2).startsWith(QStringLiteral("Tx/Rx: ")) &&
                                 form->RxCnt > 0,
                             5000);
    // The list is built when the handler is attached and again for the
    // controller's initial notification: one firmware request each.
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'G', 'F'), 2, 5000);
}

void DevReaderTest::windowsAreCreatedHiddenAndShownModelessly()
{
    Tool tool;
    TMainForm* form = tool.start();

    // For each case: the main-form button, the window it should open, and the title expected on
    // that window.
    struct Case {
        QPushButton* button;
        QWidget* window;
        const char* title;
    };
    const Case cases[] = {
        {form->sBitBtn3, vms::windows::frmCallPhonebook, "Call Numbers Phonebook"},
        {form->btOuts, vms::windows::frmIzlazi, "Podešavanje izlaza"},
        {form->btShowMemory, vms::windows::frmMemory, "Memory workbench"},
        {form->sBitBtn1, vms::windows::frmGSMNumbers, "GSM Numbers"},
        {form->sBitBtn2, vms::windows::frmADSettings, "AD Podešavanja"},
        {form->btAlarmi, vms::windows::frmAlarmi, "Podešavanje alarmnih parametara"},
        {form->btDebug, vms::windows::frmDebug, "Debug"},
        {form->btSettingsFile, vms::windows::frmSettingsFile, "Podešavanja u fajl"},
    };
    // The title names the unit in use by its serial.
    QCOMPARE(form->windowTitle(), QStringLiteral("Veltrano Mini Setup — VM8-SIM-0001"));
    // Each window already exists and is hidden, opens without being modal when its button is
    // clicked, and closing it only hides it.
    for (const Case& c : cases) {
        QVERIFY(c.window != nullptr);
        QCOMPARE(c.window->windowTitle(), QString::fromUtf8(c.title));
        QVERIFY(!c.window->isVisible());
        QTest::mouseClick(c.button, Qt::LeftButton);
        QVERIFY(c.window->isVisible());
        QVERIFY(!c.window->isModal());
        c.window->close();
        QVERIFY(!c.window->isVisible());
        QVERIFY(c.window == vms::windows::frmCallPhonebook || c.window != nullptr); // still alive
    }
    // The hidden controls stay hidden.
    for (QWidget* hidden :
         {static_cast<QWidget*>(form->btHIDInfo), static_cast<QWidget*>(form->btFirmwareInfo),
          static_cast<QWidget*>(form->ClearBtn), static_cast<QWidget*>(form->SaveBtn),
          static_cast<QWidget*>(form->lbADRaw2), static_cast<QWidget*>(form->lbADCh2Val)})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // Object names match the members, so lookups by name reach the same label.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lbGSMSignal")), form->lbGSMSignal);
}

void DevReaderTest::deviceNames_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    // Columns: product string, vendor and product IDs, serial, the expected line in the device
    // list, and whether the device counts as the one the tool uses.
    QTest::newRow("exact product, no serial") << "Veltrano 8" << 0x1209 << 0x5656 << ""
                                              << "Veltrano 8" << true;
    // With no product string the name is built from the IDs in upper-case hex, four digits each
    // (0xAB shows as 00AB), and a non-empty serial is appended.
    QTest::newRow("no product: ids, serial suffix")
        << "" << 0x1234 << 0x00AB << "77"
        << "Device VID=1234 PID=00AB (Serial=77)" << false;
    // Matching is case-sensitive: the lower-case product string is not taken.
    QTest::newRow("lower case") << "veltrano 8" << 0x1209 << 0x5656 << ""
                                << "veltrano 8" << false;
    // The name only has to contain the product name, so a longer name still matches.
    QTest::newRow("contained, followed by a zero") << "Veltrano 80" << 0x1209 << 0x5656 << ""
                                                   << "Veltrano 80" << true;
    // Containment is tested on the whole displayed name, serial suffix included, so a serial
    // holding the name makes an otherwise unrelated device match.
    QTest::newRow("match in the serial suffix") << "Gadget" << 0x1209 << 0x0001 << "Veltrano 8"
                                                << "Gadget (Serial=Veltrano 8)" << true;
}

void DevReaderTest::deviceNames()
{
    QFETCH(QString, product);
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(QString, serial);
    QFETCH(QString, name);
    QFETCH(bool, matches);

    // Tool(false) plugs nothing, so the one device plugged here is the only one on the bus.
    Tool tool(false);
    tool.bus.plug(harness::silentProfile(product.toStdU16String(), static_cast<std::uint16_t>(vid),
                                         static_cast<std::uint16_t>(pid), serial.toStdU16String()));
    TMainForm* form = tool.start();

    // The whole list is one line, which shows how the name was built.
    QTRY_COMPARE_WITH_TIMEOUT(lines(form->DevListBox), QStringList{name}, 5000);
    QCOMPARE(form->CurrentDevice() != nullptr, matches);
    QCOMPARE(form->VeltranoPresent(), matches);
    // IsToolDevice, given the displayed name, agrees with the form's choice in every row.
    QCOMPARE(vms::link::IsToolDevice(name.toStdU16String()), matches);
}

namespace
{

// Units "A", "B", "C" beside the mouse, each an imitation of its own.
struct Hub {
    // A Tool with no unit of its own; the constructor plugs the mouse and the units.
    Tool tool{false};
    std::vector<std::shared_ptr<vms::device::ImitationDevice>> units;
    std::vector<std::string> ids;

    // Plugs the mouse, then one imitation per serial in the given order, so units[i] and ids[i]
    // both belong to serials[i].
    explicit Hub(std::vector<std::u16string> serials = {u"A", u"B", u"C"})
    {
        tool.mouseId = tool.bus.plug(harness::mouseProfile());
        for (const std::u16string& serial : serials) {
            units.push_back(std::make_shared<vms::device::ImitationDevice>());
            ids.push_back(tool.bus.plug(harness::veltranoProfile(units.back(), serial)));
        }
    }

    // Waits up to 5 s for the main form to have a current device whose serial is this one; returns
    // false on a timeout.
    bool inUse(const QString& serial) const
    {
        return QTest::qWaitFor(
            [&] {
                return vms::windows::MainForm->CurrentDevice() != nullptr &&
                       vms::windows::MainForm->SerialInUse() == serial.toStdU16String();
            },
            5000);
    }

    // Returns the index of the first cbUnits entry that begins with the serial followed by a
    // space, or -1 if there is none.
    int entryOf(const QString& serial) const
    {
        for (int i = 0; i < vms::windows::MainForm->cbUnits->count(); ++i)
            if (vms::windows::MainForm->cbUnits->itemText(i).startsWith(serial +
                                                                        QStringLiteral(" ")))
                return i;
        return -1;
    }
};

} // namespace

void DevReaderTest::severalUnitsOnlyTheChosenOneHearsAnything()
{
    Hub hub;
    TMainForm* form = hub.tool.start();
    // With several units the first one, "A", is taken at start-up, and the unit toolbar shows one
    // entry per unit.
    QVERIFY(hub.inUse(QStringLiteral("A")));
    QVERIFY(!form->tbUnits->isHidden());
    QCOMPARE(form->cbUnits->count(), 3);
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("— A")));
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*hub.units[0], 'G', 'S') >= 3, 5000);
    // Once known, the firmware tells the units apart too.
    QTRY_VERIFY_WITH_TIMEOUT(form->cbUnits->itemText(0).split(QStringLiteral(" — ")).size() == 3,
                             5000);

    // Calling the activation slot directly switches the unit in use, as picking the entry in the
    // list would.
    form->cbUnitsActivated(hub.entryOf(QStringLiteral("C")));
    QVERIFY(hub.inUse(QStringLiteral("C")));
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*hub.units[2], 'G', 'S') >= 3, 5000);
    // The newly chosen unit is asked for its firmware as well as polled.
    QVERIFY(countCode(*hub.units[2], 'G', 'F') >= 1);
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("— C")));
    QCOMPARE(form->cbUnits->currentIndex(), hub.entryOf(QStringLiteral("C")));
    // The unit never chosen received no report at all, nor is it read.
    QCOMPARE(hub.units[1]->receivedCount(), std::size_t{0});
    // No reader is open on B, so the form listens only to the unit it uses.
    QCOMPARE(hub.tool.bus.openReaders(hub.ids[1]), 0);
    // The one left is left alone from then on.
    const std::size_t before = hub.units[0]->receivedCount();
    // 400 ms covers several poll ticks, and A's count must not grow during them.
    QTest::qWait(400);
    QCOMPARE(hub.units[0]->receivedCount(), before);
}

void DevReaderTest::chosenUnitPulledOutAndBackIsChosenAgain()
{
    Hub hub;
    TMainForm* form = hub.tool.start();
    QVERIFY(hub.inUse(QStringLiteral("A")));
    form->cbUnitsActivated(hub.entryOf(QStringLiteral("B")));
    QVERIFY(hub.inUse(QStringLiteral("B")));

    // Pulling out the chosen unit does not fall back to A or C.
    hub.tool.bus.unplug(hub.ids[1]);
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() == nullptr, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj NIJE prisutan"), 2000);
    // Losing the unit unticks Automatic, clears the selection in the combo box and drops the
    // serial from the title.
    QVERIFY(!form->cbGetStatusAuto->isChecked());
    QCOMPARE(form->cbUnits->currentIndex(), -1);
    QCOMPARE(form->windowTitle(), QStringLiteral("Veltrano Mini Setup"));
    // The others stay alone while the chosen one is away.
    const std::size_t a = hub.units[0]->receivedCount();
    const std::size_t c = hub.units[2]->receivedCount();
    QTest::qWait(300);
    QCOMPARE(hub.units[0]->receivedCount(), a);
    QCOMPARE(hub.units[2]->receivedCount(), c);

    // B's log is cleared, so the counts below cover only what happens after it is plugged in
    // again, under a new id.
    hub.units[1]->clearLog();
    hub.ids[1] = hub.tool.bus.plug(harness::veltranoProfile(hub.units[1], u"B"));
    // The unit pulled out is taken again by itself when it comes back.
    QVERIFY(hub.inUse(QStringLiteral("B")));
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*hub.units[1], 'G', 'S') >= 2, 5000);
    QCOMPARE(hub.units[0]->receivedCount(), a);
    QCOMPARE(hub.units[2]->receivedCount(), c);
}

void DevReaderTest::unitsTheUserMayNotOpenOrWithOneSerialAreListed()
{
    Tool tool(false);
    auto locked = std::make_shared<vms::device::ImitationDevice>();
    auto profile = harness::veltranoProfile(locked, u"L");
    // Opening for reading and writing fails with EACCES, as it would for a device the user may not
    // open.
    profile.readWriteOpenError = EACCES;
    tool.bus.plug(profile);
    auto twinA = std::make_shared<vms::device::ImitationDevice>();
    auto twinB = std::make_shared<vms::device::ImitationDevice>();
    // Two units that share the serial "T".
    tool.bus.plug(harness::veltranoProfile(twinA, u"T"));
    tool.bus.plug(harness::veltranoProfile(twinB, u"T"));
    TMainForm* form = tool.start();
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
    // The locked unit is passed over, and the first twin is the one used.
    QCOMPARE(form->SerialInUse(), std::u16string(u"T"));
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*twinA, 'G', 'S') >= 1, 5000);

    QCOMPARE(form->cbUnits->count(), 3);
    const QString lockedText = form->cbUnits->itemText(0);
    QVERIFY2(lockedText.startsWith(QStringLiteral("L — ")) &&
                 lockedText.endsWith(QStringLiteral("nedostupan")),
             qPrintable(lockedText));
    auto* model = qobject_cast<QStandardItemModel*>(form->cbUnits->model());
    // The locked entry is disabled in the combo model, so it cannot be picked from the list.
    QVERIFY(!(model->item(0)->flags() & Qt::ItemIsEnabled));
    // The twins are told apart by their paths.
    QVERIFY(form->cbUnits->itemText(1).startsWith(QStringLiteral("T — ")));
    QVERIFY(form->cbUnits->itemText(2).startsWith(QStringLiteral("T — ")));
    QVERIFY(form->cbUnits->itemText(1) != form->cbUnits->itemText(2));

    // Activating the locked entry from code leaves the current twin selected, and nothing is sent
    // to the locked unit.
    form->cbUnitsActivated(0);
    QCOMPARE(form->cbUnits->currentIndex(), 1);
    QCOMPARE(locked->receivedCount(), std::size_t{0});

    // The second twin is chosen by its index and then polled.
    form->cbUnitsActivated(2);
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*twinB, 'G', 'S') >= 2, 5000);
    QCOMPARE(form->cbUnits->currentIndex(), 2);
    QCOMPARE(locked->receivedCount(), std::size_t{0});
}

void DevReaderTest::unplugDeviceEmptiesCurrentDeviceAndSilencesButtons()
{
    Tool tool;
    TMainForm* form = tool.start();
    // If settle returns false the test ends here, before any unplug.
    QVERIFY(tool.settle());
    QTRY_VERIFY_WITH_TIMEOUT(form->sPanel1->isEnabled(), 5000);

    // Unplugging the only unit in use empties the current device and unticks Automatic.
    tool.bus.unplug(tool.deviceId);
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() == nullptr, 5000);
    QVERIFY(!form->VeltranoPresent());
    QVERIFY(!form->cbGetStatusAuto->isChecked());
    QCOMPARE(lines(form->DevListBox), QStringList{QStringLiteral("USB Optical Mouse")});
    QVERIFY(lines(form->HistoryListBox)
                .contains(QStringLiteral("Removal of Veltrano 8 (Serial=VM8-SIM-0001)")));
    QTRY_VERIFY_WITH_TIMEOUT(!form->sPanel1->isEnabled(), 5000);
    QVERIFY(isRed(form->sPanel1));
    QCOMPARE(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj NIJE prisutan"));

    // Nothing goes out any more, whatever the user does.
    const std::uint32_t tx = form->TxCnt;
    // A yes is queued, so a confirmation, if one were shown, would let the action go ahead.
    tool.dialogs.confirmAnswers = {true};
    // Every way of sending is tried: re-ticking Automatic, the status button, boot mode, the
    // firmware request and the relay toggle.
    form->cbGetStatusAuto->setChecked(true);
    QTest::mouseClick(form->btGetStatus, Qt::LeftButton);
    QTest::mouseClick(form->btResetToBoot, Qt::LeftButton);
    form->btFirmwareInfo->click();
    form->btRele1TogleClick();
    QTest::qWait(350); // three ticks with "Automatic" ticked
    // None of those actions counted a write.
    QCOMPARE(form->TxCnt, tx);
}

void DevReaderTest::unplugOtherInterfaceReacquiresDevice()
{
    Tool tool;
    TMainForm* form = tool.start();
    QVERIFY(tool.settle());
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'S') >= 2, 5000);
    // The firmware-request count before the other interface goes.
    const int gf = countCode(*tool.device, 'G', 'F');

    // Unplugging a different device rebuilds the list; the unit is taken again and asked for its
    // firmware once more, and Automatic stays ticked.
    tool.bus.unplug(tool.mouseId);
    QTRY_VERIFY_WITH_TIMEOUT(
        lines(form->HistoryListBox).contains(QStringLiteral("Removal of USB Optical Mouse")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'G', 'F'), gf + 1, 5000);
    QVERIFY(form->CurrentDevice() != nullptr);
    QVERIFY(form->cbGetStatusAuto->isChecked());
    QCOMPARE(lines(form->DevListBox),
             QStringList{QStringLiteral("Veltrano 8 (Serial=VM8-SIM-0001)")});
    // Polling goes on with the fresh device object.
    const int gs = countCode(*tool.device, 'G', 'S');
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'S') > gs + 2, 5000);
    QTest::qWait(200);
    // 200 ms later there is still only the one extra request, so taking the unit again sent
    // exactly one.
    QCOMPARE(countCode(*tool.device, 'G', 'F'), gf + 1);
}

void DevReaderTest::failedWriteLogsOneLineAndCounts()
{
    Tool tool(false);
    auto profile = harness::veltranoProfile(tool.device);
    // Every write to this device fails with EIO.
    profile.writeError = EIO;
    tool.bus.plug(profile);
    TMainForm* form = tool.start();
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
    // Unticked, so that timer polls add neither lines nor counts; only the click below writes.
    form->cbGetStatusAuto->setChecked(false);

    const QStringList before = lines(form->HistoryListBox);
    const std::uint32_t tx = form->TxCnt;
    form->btGetStatusClick();
    // A failed write still counts in TxCnt.
    QCOMPARE(form->TxCnt, tx + 1);
    // One line, the newest.
    QCOMPARE(lines(form->HistoryListBox),
             before + QStringList{QStringLiteral("WRITE ERROR: Input/output error (5)")});
    // Nothing reached the device.
    QCOMPARE(tool.device->receivedCount(), std::size_t{0});
}

void DevReaderTest::readErrorIsLogged()
{
    Tool tool(false);
    auto profile = harness::veltranoProfile(tool.device);
    // Opening the device for reading fails with EACCES; the resulting line is checked below.
    profile.openReadError = EACCES;
    tool.bus.plug(profile);
    TMainForm* form = tool.start();
    // Code in upper-case hexadecimal, the system's text without its full stop.
    QTRY_VERIFY_WITH_TIMEOUT(!lines(form->HistoryListBox).isEmpty() &&
                                 lines(form->HistoryListBox).last() ==
                                     QStringLiteral("READ ERROR: Permission denied (D)"),
                             5000);
    // ErrorLine joins the prefix, a colon, the system text without its trailing full stop and
    // whitespace, and the code in upper-case hex: 19 becomes 13, just as EACCES, 13, becomes D
    // above.
    QCOMPARE(vms::link::ErrorLine(u"READ ERROR", "No such device. \n", 19),
             std::u16string(u"READ ERROR: No such device (13)"));
}

void DevReaderTest::replyWithoutBranchOnlyCounts_data()
{
    // Each row fits no reply branch: it is too short, uses the wrong case, is an action echo, or
    // carries a sub-code with no branch.
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("G");
    QTest::newRow("lower case status") << QByteArray("gs\x05\x10", 4);
    QTest::newRow("mixed case status") << QByteArray("Gs\x05\x10", 4);
    QTest::newRow("action echo SO") << QByteArray("SO\x00T", 4);
    QTest::newRow("action echo SR") << QByteArray("SR\x00B", 4);
    QTest::newRow("GA with unknown sub-code") << QByteArray("GA\x00X", 4);
    QTest::newRow("GK with sub-code D") << QByteArray("GK\x00D", 4);
}

void DevReaderTest::replyWithoutBranchOnlyCounts()
{
    QFETCH(QByteArray, data);
    Tool tool(false);
    TMainForm* form = tool.start();
    const QString signal = form->lbGSMSignal->text();
    const QString firmware = form->lbFirmwareInfo->text();
    const std::uint32_t rx = form->RxCnt;

    // A null device is accepted; the data only moves the counter.
    form->ShowRead(nullptr, 0, reinterpret_cast<const std::uint8_t*>(data.constData()),
                   static_cast<std::uint16_t>(data.size()));
    QCOMPARE(form->RxCnt, rx + 1);
    QCOMPARE(form->lbGSMSignal->text(), signal);
    QCOMPARE(form->lbFirmwareInfo->text(), firmware);
    // The gauge took nothing from the data either: it reads 5.
    QCOMPARE(form->gaGSMSignal->value(), 5);
}

void DevReaderTest::firmwareReply()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    // The firmware text is bytes 2 to 62 read as Latin-1, with zero bytes dropped: the zero at
    // byte 3 does not end it, 0xE9 at byte 62 becomes é, and byte 63 is left out.
    Reply r{};
    r[0] = 'G';
    r[1] = 'F';
    r[2] = 'V';
    r[3] = 0;
    r[4] = '1';
    r[62] = 0xE9; // é
    r[63] = 'Z';  // not part of the text
    showRead(form, r);
    QCOMPARE(form->lbFirmwareInfo->text(), QStringLiteral("V1é"));

    Reply empty{};
    empty[0] = 'G';
    empty[1] = 'F';
    // A firmware reply that is all zeros after the code empties the label.
    showRead(form, empty);
    QCOMPARE(form->lbFirmwareInfo->text(), QString());
}

void DevReaderTest::acknowledgedWaitTimesOutOnceWhenSilent()
{
    Tool tool;
    TMainForm* form = tool.start();
    QVERIFY(tool.settle());
    // Silent only towards 'S','N' requests, so status polls are still answered.
    vms::device::Faults silentOnSN;
    silentOnSN.silent = true;
    silentOnSN.onlyFor = vms::device::Code{'S', 'N'};
    tool.device->setFaults(silentOnSN);

    // One GSM number. Writing group GsmNumbers at index 0 sends a single 'S','N' request.
    vms::settings::DeviceSettings target;
    target.gsmNumbers[0] = u"12";
    QElapsedTimer clock;
    clock.start();
    std::vector<vms::protocol::Outcome> outcomes;
    SessionLink& link = form->Session();
    // whenEnded calls the lambda with the write's outcome, using the form as its context object.
    link.whenEnded(link.write(target, {{vms::settings::Group::GsmNumbers, 0}}, false), form,
                   [&](vms::protocol::Outcome o) { outcomes.push_back(o); });
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.empty(), 5000);
    const qint64 elapsed = clock.elapsed();

    // Exactly one outcome, NoAnswer, after no less than 900 ms.
    QCOMPARE(outcomes, std::vector{vms::protocol::Outcome::NoAnswer});
    QVERIFY2(elapsed >= 900, qPrintable(QString::number(elapsed)));
    // Ten ticks, with room for a loaded machine.
    QVERIFY2(elapsed <= 2000, qPrintable(QString::number(elapsed)));
    // The request went out once and was not repeated while the write waited.
    QCOMPARE(countCode(*tool.device, 'S', 'N'), 1);
    // Polling went on during the wait.
    QVERIFY(form->cbGetStatusAuto->isChecked());
    QVERIFY(countCode(*tool.device, 'G', 'S') >= 5);
}

void DevReaderTest::acknowledgedWaitReturnsOnAnswer()
{
    Tool tool;
    TMainForm* form = tool.start();
    QVERIFY(tool.settle());
    SessionLink& link = form->Session();
    vms::settings::DeviceSettings target;
    target.gsmNumbers[0] = u"12";
    std::vector<vms::protocol::Outcome> outcomes;
    QElapsedTimer clock;
    clock.start();
    link.whenEnded(link.write(target, {{vms::settings::Group::GsmNumbers, 0}}, false), form,
                   [&](vms::protocol::Outcome o) { outcomes.push_back(o); });
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.empty(), 2000);
    // An answered write ends in well under half a second, with Done.
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(outcomes, std::vector{vms::protocol::Outcome::Done});

    // Each acknowledgement ends only the write of its own kind.
    vms::device::Faults silentOnSN;
    silentOnSN.silent = true;
    silentOnSN.onlyFor = vms::device::Code{'S', 'N'};
    tool.device->setFaults(silentOnSN);
    outcomes.clear();
    link.whenEnded(link.write(target, {{vms::settings::Group::GsmNumbers, 0}}, false), form,
                   [&](vms::protocol::Outcome o) { outcomes.push_back(o); });
    // Two 'S','N' requests in total: one from the first write and one from this second write.
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'S', 'N'), 2, 2000);
    // 'S','P' and 'S','C' replies do not acknowledge an 'S','N' write, so the wait goes on.
    for (const char sub : {'P', 'C'}) {
        Reply other{};
        other[0] = 'S';
        other[1] = static_cast<std::uint8_t>(sub);
        showRead(form, other);
    }
    QVERIFY(outcomes.empty());
    QTest::qWait(50);
    QVERIFY(outcomes.empty());
    // A hand-made 'S','N' reply ends the write with Done.
    Reply sn{};
    sn[0] = 'S';
    sn[1] = 'N';
    showRead(form, sn);
    QTRY_COMPARE(outcomes, std::vector{vms::protocol::Outcome::Done});
}

void DevReaderTest::goBootloaderUnticksAutomaticBeforeWriting()
{
    Tool tool;
    TMainForm* form = tool.start();
    QVERIFY(tool.settle());

    // Records TxCnt at the moment Automatic is first unticked, to check the order of steps.
    std::uint32_t txWhenUnticked = 0;
    bool unticked = false;
    connect(form->cbGetStatusAuto, &QCheckBox::toggled, form, [&](bool on) {
        if (!on && !unticked) {
            unticked = true;
            txWhenUnticked = form->TxCnt;
        }
    });
    tool.dialogs.confirmAnswers = {true};
    const std::uint32_t tx = form->TxCnt;
    QTest::mouseClick(form->btResetToBoot, Qt::LeftButton);

    QVERIFY(unticked);
    // Automatic was unticked before the reset write was counted, and exactly one write followed.
    QCOMPARE(txWhenUnticked, tx);
    QCOMPARE(form->TxCnt, tx + 1);
    QCOMPARE(tool.dialogs.messages.back().text,
             QStringLiteral("Da li zaista zelite da pokrenete BOOT mod na uredjaju? Ovaj mod je "
                            "potreban samo pri nadogradnji firmware-a uredjaja!"));
    // Enter must not restart the unit.
    QCOMPARE(tool.dialogs.messages.back().defaultButton, vms::windows::Dialogs::Button::No);
    // Exactly one 'S','R' report arrives, and its sub-code byte is 'B'.
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'S', 'R') == 1, 5000);
    const auto reports = tool.device->receivedReports();
    for (const auto& report : reports)
        if (report[1] == 'S' && report[2] == 'R')
            QCOMPARE(report[3], std::uint8_t{'B'});
}

void DevReaderTest::goBootloaderAnsweredNoSendsNothing()
{
    Tool tool;
    TMainForm* form = tool.start();
    QVERIFY(tool.settle());
    // Unticked, so that polls do not move TxCnt.
    form->cbGetStatusAuto->setChecked(false);
    const std::uint32_t tx = form->TxCnt;
    tool.dialogs.confirmAnswers = {false};
    QTest::mouseClick(form->btResetToBoot, Qt::LeftButton);
    // A no sends nothing, after a single confirmation.
    QCOMPARE(form->TxCnt, tx);
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
}

void DevReaderTest::dashboardAppliesStatusReport()
{
    Tool tool(false);
    TMainForm* form = tool.start();

    // Multi-byte fields are big-endian: bytes 8 and 9 give 0x1234, shown as 4660, and bytes 12 and
    // 13 give 0x0100, which is 256.
    Reply r = statusReply();
    r[2] = 3;  // signal
    r[3] = 17; // RSSI
    r[4] = 1;
    r[5] = 0;
    r[6] = 7; // any non-zero is on
    r[7] = 1;
    r[8] = 0x12; // raw 1 = 0x1234
    r[9] = 0x34;
    r[10] = 0xFF; // raw 2 = 65535
    r[11] = 0xFF;
    r[12] = 0x01; // SMS sent 256
    r[13] = 0x00;
    r[14] = 0x00; // SMS received 9
    r[15] = 0x09;
    r[16] = 0x00; // 12345 -> 1.2345
    r[17] = 0x00;
    r[18] = 0x30;
    r[19] = 0x39;
    r[20] = 0x00; // 2 500 000 -> 250.0000
    r[21] = 0x26;
    r[22] = 0x25;
    r[23] = 0xA0;
    const char phone[] = "+381641234567";
    // Thirteen characters in bytes 24 to 36, with no terminator written; the zeros that follow end
    // the text.
    std::copy(phone, phone + 13, r.begin() + 24);
    for (int i = 0; i < 7; ++i)
        r[static_cast<std::size_t>(54 + i)] = static_cast<std::uint8_t>(10 + i);
    r[61] = 1;
    r[62] = 2;
    // Bytes 54 to 60 hold 10 to 16 for the debug window, byte 61 picks the network state, byte 62
    // the call-function state, and byte 63 is 255 for sEdit9.
    r[63] = 255;
    showRead(form, r);

    // The session keeps the last parsed status, which is checked here alongside the widgets.
    const auto& status = form->Session().lastStatus();
    QVERIFY(status.has_value());
    QCOMPARE(status->din1, std::uint8_t{1});
    QCOMPARE(status->din3, std::uint8_t{7});
    QCOMPARE(status->relay, std::uint8_t{1});
    QCOMPARE(status->raw1, std::uint16_t{0x1234});
    QCOMPARE(status->raw2, std::uint16_t{65535});
    QCOMPARE(form->sLabel6->text(), QStringLiteral("+381641234567"));
    QCOMPARE(form->lbGSMSignal->text(), QStringLiteral("GSM Signal [RSSI: 17]"));
    QCOMPARE(form->gaGSMSignal->value(), 3);
    // 3 on the gauge's 0 to 5 range shows as 60%.
    QCOMPARE(form->gaGSMSignal->text(), QStringLiteral("60%"));
    // A set input is drawn yellow, a clear one white; byte 6 = 7 lights DIN3 just as 1 lights
    // DIN1.
    QCOMPARE(form->shapeDIN1->brushColor(), QColor(255, 255, 0));
    QCOMPARE(form->shapeDIN2->brushColor(), QColor(255, 255, 255));
    QCOMPARE(form->shapeDIN3->brushColor(), QColor(255, 255, 0));
    // A relay that is on is drawn green (0, 128, 0).
    QCOMPARE(form->shapeLEDRele->brushColor(), QColor(0, 128, 0));
    QCOMPARE(form->lbADRaw1->text(), QStringLiteral("4660"));
    QCOMPARE(form->lbADRaw2->text(), QStringLiteral("65535"));
    QCOMPARE(form->lbSMSTx->text(), QStringLiteral("256"));
    QCOMPARE(form->lbSMSRx->text(), QStringLiteral("9"));
    QCOMPARE(form->lbADCh1Val->text(), QStringLiteral("1.2345"));
    // Bytes 20 to 23, 0x002625A0, give 2500000; divided by 10000 that is 250.0000, always with
    // four decimals.
    QCOMPARE(form->lbADCh2Val->text(), QStringLiteral("250.0000"));
    QCOMPARE(form->lbNetworkState->text(), QStringLiteral("HOME_NETWORK"));
    QCOMPARE(textColour(form->lbNetworkState), QColor(0, 128, 0));
    QCOMPARE(form->lbCallFuncEnabled->text(), QStringLiteral("Ukljucena"));

    // The other windows are written while hidden.
    QVERIFY(!vms::windows::frmDebug->isVisible());
    const QLineEdit* debug[] = {vms::windows::frmDebug->sEdit1, vms::windows::frmDebug->sEdit2,
                                vms::windows::frmDebug->sEdit3, vms::windows::frmDebug->sEdit4,
                                vms::windows::frmDebug->sEdit5, vms::windows::frmDebug->sEdit6,
                                vms::windows::frmDebug->sEdit7};
    // sEdit1 to sEdit7 show bytes 54 to 60.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(debug[i]->text(), QString::number(10 + i));
    QCOMPARE(vms::windows::frmDebug->sEdit9->text(), QStringLiteral("255"));
    // A non-zero call-function byte shows and enables the phonebook panel.
    QVERIFY(!vms::windows::frmCallPhonebook->panCallNumbers->isHidden());
    QVERIFY(vms::windows::frmCallPhonebook->panCallNumbers->isEnabled());

    // Relay and inputs go back to white, the call function off hides the panel.
    Reply off = statusReply();
    // An all-zero status turns everything back off.
    showRead(form, off);
    QCOMPARE(form->shapeDIN1->brushColor(), QColor(255, 255, 255));
    QCOMPARE(form->shapeLEDRele->brushColor(), QColor(255, 255, 255));
    QCOMPARE(form->lbCallFuncEnabled->text(), QStringLiteral("Iskljucena"));
    QVERIFY(vms::windows::frmCallPhonebook->panCallNumbers->isHidden());
    QVERIFY(!vms::windows::frmCallPhonebook->panCallNumbers->isEnabled());
    // Network state 0 is drawn in red.
    QCOMPARE(form->lbNetworkState->text(), QStringLiteral("NOT_REGISTERED"));
    QCOMPARE(textColour(form->lbNetworkState), QColor(255, 0, 0));
}

void DevReaderTest::dashboardFieldCases_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour"); // invalid: not checked

    // A zero at byte 24 leaves the phone empty: the text ends at the first zero byte.
    QTest::newRow("phone starts with zero") << 24
                                            << QByteArray("\x00"
                                                          "123",
                                                          4)
                                            << "sLabel6"
                                            << "" << QColor();
    // Sixteen characters fill bytes 24 to 39, and every one of them is shown.
    QTest::newRow("phone of sixteen characters")
        << 24 << QByteArray("0123456789ABCDEF") << "sLabel6"
        << "0123456789ABCDEF" << QColor();
    // Byte 61: 3 shows in purple, 2 in green, and 7 gets the undefined text in red.
    QTest::newRow("network searching") << 61 << QByteArray("\x03", 1) << "lbNetworkState"
                                       << "SEARCHING..." << QColor(128, 0, 128);
    QTest::newRow("network roaming") << 61 << QByteArray("\x02", 1) << "lbNetworkState"
                                     << "ROAMING_NETWORK" << QColor(0, 128, 0);
    QTest::newRow("network 7 undefined") << 61 << QByteArray("\x07", 1) << "lbNetworkState"
                                         << "UNDEFINED!?" << QColor(255, 0, 0);
    // Bytes 16 to 19 are signed: 0xFFFFFFFF is -1, which divided by 10000 prints as -0.0001.
    QTest::newRow("calculated -1") << 16 << QByteArray("\xFF\xFF\xFF\xFF", 4) << "lbADCh1Val"
                                   << "-0.0001" << QColor();
    QTest::newRow("calculated -5 on channel 2")
        << 20 << QByteArray("\xFF\xFF\xFF\xFB", 4) << "lbADCh2Val"
        << "-0.0005" << QColor();
    // No bytes copied leaves zero, which prints as 0.0000.
    QTest::newRow("calculated 0") << 16 << QByteArray() << "lbADCh1Val"
                                  << "0.0000" << QColor();
}

void DevReaderTest::dashboardFieldCases()
{
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    Tool tool(false);
    TMainForm* form = tool.start();
    Reply r = statusReply();
    // The bytes are copied in at the index, and the rest of the status stays zero.
    std::copy(bytes.begin(), bytes.end(), r.begin() + index);
    showRead(form, r);

    // Looked up by object name, so every row can name a different label.
    auto* label = form->findChild<QLabel*>(control);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    if (colour.isValid())
        QCOMPARE(textColour(label), colour);
}

void DevReaderTest::calculatedValuesUseLocaleSeparator()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    // The German locale is set after start-up, so the locale in force when the reply is formatted
    // is what decides the separator. -12345 gives -1,2345.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Reply r = statusReply();
    r[16] = 0xFF;
    r[17] = 0xFF;
    r[18] = 0xCF;
    r[19] = 0xC7; // -12345
    showRead(form, r);
    // Restored before the comparison, so that a failure cannot leave the German locale for later
    // tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(form->lbADCh1Val->text(), QStringLiteral("-1,2345"));
}

void DevReaderTest::unchangedTextsAreNotSetAgain()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    // The spies count actual changes of the text and of the gauge value.
    QSignalSpy edit1(vms::windows::frmDebug->sEdit1, &QLineEdit::textChanged);
    QSignalSpy panel(form->gaGSMSignal, &QProgressBar::valueChanged);
    Reply r = statusReply();
    r[2] = 2;
    r[54] = 5;
    // The same report twice gives one change each, so the second report set nothing again.
    showRead(form, r);
    showRead(form, r);
    QCOMPARE(edit1.count(), 1);
    QCOMPARE(panel.count(), 1);
    r[54] = 0;
    // A change of state from 5 to 0 adds exactly one more text change.
    showRead(form, r);
    QCOMPARE(edit1.count(), 2);
}

void DevReaderTest::statusBarDoubleClickResetsCountersOnYes()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    form->TxCnt = 12;
    form->RxCnt = 7;

    // The first double-click is answered no, the second yes.
    tool.dialogs.confirmAnswers = {false, true};
    QTest::mouseDClick(form->StatusBar1, Qt::LeftButton);
    QCOMPARE(tool.dialogs.messages.back().text,
             QStringLiteral("Da li zelite da obrisete brojace?"));
    QCOMPARE(tool.dialogs.messages.back().title, QStringLiteral("Confirm"));
    // Enter must not clear the counters.
    QCOMPARE(tool.dialogs.messages.back().defaultButton, vms::windows::Dialogs::Button::No);
    // After a no, both counters keep their values.
    QCOMPARE(form->TxCnt, 12u);
    QCOMPARE(form->RxCnt, 7u);

    // Where the user clicks: on a panel's text.
    auto* panel = form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBarPanel2"));
    QVERIFY(panel != nullptr);
    // A double-click on a panel's label counts as well; the yes clears both counters, and the
    // panel then shows 0/0.
    QTest::mouseDClick(panel, Qt::LeftButton);
    QCOMPARE(form->TxCnt, 0u);
    QCOMPARE(form->RxCnt, 0u);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(2), QStringLiteral("Tx/Rx: 0/0"), 2000);
}

void DevReaderTest::timerCountsDownAndWatchesMemoryRead()
{
    Tool tool;
    // startQuiet must succeed; the global main form is then used.
    TMainForm* form = tool.startQuiet() ? vms::windows::MainForm : nullptr;
    QVERIFY(form != nullptr);
    form->Timer1->stop(); // ticks by hand from here
    vms::device::Faults silentOnGM;
    silentOnGM.silent = true;
    silentOnGM.onlyFor = vms::device::Code{'G', 'M'};
    // Only the memory requests go unanswered.
    tool.device->setFaults(silentOnGM);

    vms::windows::frmMemory->btReadMemory->click();
    // A page is asked three times, a second apart, before the read gives up.
    for (int tick = 0; tick < 29; ++tick)
        form->Timer1Timer();
    // 29 ticks are not yet enough to give up, so no box has been shown.
    QVERIFY(tool.dialogs.messages.empty());
    // The requests reach the unit through the bus's own thread.
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'G', 'M'), 3, 2000);
    // The thirtieth tick, after three requests of ten ticks each, gives up and shows the warning
    // once.
    form->Timer1Timer();
    const QString text = QStringLiteral(
        "Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.");
    QTRY_COMPARE_WITH_TIMEOUT(tool.dialogs.count(QStringLiteral("warning"), text), 1, 1000);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    // After giving up, reading can start again, there is nothing to save, and the progress gauge
    // is hidden.
    QVERIFY(vms::windows::frmMemory->btReadMemory->isEnabled());
    QVERIFY(!vms::windows::frmMemory->btSaveBin->isEnabled());
    QVERIFY(vms::windows::frmMemory->sGauge1->isHidden());
}

void DevReaderTest::noUnitRestsTheMemoryButtons()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    // With no unit in use the read button rests; a read that stalled left
    // no image to save.
    QVERIFY(!vms::windows::frmMemory->btReadMemory->isEnabled());
    // The tooltip explains why the button rests.
    QCOMPARE(vms::windows::frmMemory->btReadMemory->toolTip(),
             QStringLiteral("Uređaj nije prisutan"));
    QVERIFY(!vms::windows::frmMemory->btSaveBin->isEnabled());
    QVERIFY(vms::windows::frmMemory->sGauge1->isHidden());

    // No device: red, disabled, and "Automatic" sends nothing.
    form->Timer1Timer();
    form->Timer1Timer();
    // Automatic stays ticked, yet TxCnt stays at 0 because there is no device to write to.
    QVERIFY(form->cbGetStatusAuto->isChecked());
    QCOMPARE(form->TxCnt, 0u);
    QVERIFY(isRed(form->sPanel1));
    QVERIFY(!form->sPanel1->isEnabled());
    QVERIFY(!form->btRele1Togle->isEnabled());
}

void DevReaderTest::saveHistoryWritesCrLfLines()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("history.txt"));

    // An empty list gives an empty file, replacing what was there.
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Old contents, so that the empty save below can be seen to replace them.
        old.write("old contents");
    }
    tool.dialogs.saveNames = {path};
    form->ClearBtnClick();
    form->SaveBtnClick();
    // Saving an empty history gives a file of size 0.
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(tool.dialogs.saveRequests.back().title, QStringLiteral("Save History"));
    QCOMPARE(tool.dialogs.saveRequests.back().defaultSuffix, QStringLiteral("txt"));
    // The form does not ask the save dialog to confirm overwriting.
    QVERIFY(!tool.dialogs.saveRequests.back().confirmOverwrite);

    form->AddHistoryLine(QStringLiteral("Arrival of Veltrano 8"));
    form->AddHistoryLine(QStringLiteral("Removal of Uređaj č"));
    tool.dialogs.saveNames = {path};
    form->SaveBtnClick();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // UTF-8, each line followed by CR LF, the last one included.
    QCOMPARE(file.readAll(), QByteArray("Arrival of Veltrano 8\r\nRemoval of Uređaj č\r\n"));
    file.close();
#ifndef Q_OS_WIN
    {
        // The history names callers: a new file is the owner's only.
        const QString fresh = path + QStringLiteral(".new");
        tool.dialogs.saveNames = {fresh};
        form->SaveBtnClick();
        // All group and other read and write bits must be clear.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(QFile::permissions(fresh) & others, QFileDevice::Permissions());
    }
#endif

    // Cancelling writes nothing.
    form->ClearBtnClick();
    QCOMPARE(form->HistoryListBox->rowCount(), 0);
    form->SaveBtnClick(); // no scripted name: cancelled
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file still holds the two lines from before.
    QCOMPARE(file.readAll(), QByteArray("Arrival of Veltrano 8\r\nRemoval of Uređaj č\r\n"));
}

void DevReaderTest::saveHistoryFailureKeepsOldFile()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    QTemporaryDir dir;
    // The folder does not exist, so opening the file fails.
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/history.txt"));
    form->AddHistoryLine(QStringLiteral("line"));
    tool.dialogs.saveNames = {missing};
    form->SaveBtnClick();
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("error"));
    // One error box, and no file is created.
    QVERIFY(!QFileInfo::exists(missing));

#ifndef Q_OS_WIN // a full disk is made with a file size limit
    // A full disk: the earlier history stays, and the user is told why.
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier\r\n");
    }
    for (int i = 0; i < 100; ++i)
        form->AddHistoryLine(QStringLiteral("Arrival of Veltrano 8 (Serial=VM8-SIM-0001)"));
    tool.dialogs.saveNames = {path};
    {
        // A 1000-byte limit on file size for this scope. The 100 lines added above are 45 bytes
        // each with CR LF, 4500 in all, so the write fails.
        const vms::test::FileSizeLimit full(1000);
        form->SaveBtnClick();
    }
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{2});
    // The message ends with the system's text for the failure.
    QVERIFY2(tool.dialogs.messages.back().text.endsWith(QStringLiteral("File too large")),
             qPrintable(tool.dialogs.messages.back().text));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The failed save left the earlier file as it was.
    QCOMPARE(file.readAll(), QByteArray("earlier\r\n"));
#endif
}

void DevReaderTest::gaugeClampsToItsRange()
{
    vms::windows::Gauge gauge;
    gauge.setRange(0, 5);
    // The range is 0 to 5, so values clamp: 9 shows 5 and -2 shows 0.
    const std::pair<int, int> cases[] = {{3, 3}, {9, 5}, {0, 0}, {-2, 0}, {5, 5}};
    for (const auto& [in, shown] : cases) {
        gauge.setProgress(in);
        QCOMPARE(gauge.value(), shown);
    }
    gauge.setProgress(9);
    // At the top of the range the text reads 100%.
    QCOMPARE(gauge.text(), QStringLiteral("100%"));

    // Disabled, it is greyed even where the style keeps its highlight for a
    // disabled widget, as Windows' palette does.
    QPalette blue = gauge.palette();
    // The same blue highlight in every colour group, Disabled included.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        blue.setColor(group, QPalette::Highlight, QColor(0, 120, 215));
    gauge.setPalette(blue);
    gauge.resize(120, 20);
    // Grabs the gauge and scans the middle row of pixels for that blue.
    const auto blueShown = [&gauge] {
        const QImage image = gauge.grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, image.height() / 2) == QColor(0, 120, 215))
                return true;
        return false;
    };
    QVERIFY(blueShown());
    gauge.setEnabled(false);
    // Once disabled, no blue pixel is drawn even though the palette still holds blue.
    QVERIFY(!blueShown());

    // In a window that is not the active one it still shows its value:
    // Windows' inactive highlight is the face colour, which hid the bar.
    gauge.setEnabled(true);
    // The inactive highlight is made equal to the base colour.
    blue.setColor(QPalette::Inactive, QPalette::Highlight,
                  blue.color(QPalette::Inactive, QPalette::Base));
    gauge.setPalette(blue);
    gauge.show();
    QWidget other;
    other.show();
    // Another window is made active, so the gauge's window is inactive.
    QApplication::setActiveWindow(&other);
    QTRY_COMPARE(gauge.palette().currentColorGroup(), QPalette::Inactive);
    // The bar is still drawn in blue.
    QVERIFY(blueShown());
}

void DevReaderTest::deviceTheUserMayNotOpenHasAStateOfItsOwn()
{
    Tool tool(false);
    tool.mouseId = tool.bus.plug(harness::mouseProfile());
    auto profile = harness::veltranoProfile(tool.device);
    profile.readWriteOpenError = EACCES;
    tool.deviceId = tool.bus.plug(profile);
    TMainForm* form = tool.start();
    // Counts the warnings that name the rules file.
    auto toldHowToFix = [&] {
        int n = 0;
        for (const auto& m : tool.dialogs.messages)
            n += (m.kind == QStringLiteral("warning") &&
                  m.text.contains(QStringLiteral("70-veltrano-mini.rules")))
                     ? 1
                     : 0;
        return n;
    };
    // Exactly one such warning within 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(toldHowToFix(), 1, 5000);
    const QString told = tool.dialogs.messages.back().text;
    // It carries the system's error text as well as the instruction.
    QVERIFY(told.contains(QStringLiteral("Permission denied")));
    QVERIFY(told.contains(QStringLiteral("priključite")));

    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Uređaj prisutan, ali nedostupan"), 5000);
    // A device that cannot be opened gets a state of its own: not present, no current device, and
    // a red, disabled panel.
    QVERIFY(form->VeltranoNoAccess());
    QVERIFY(!form->VeltranoPresent());
    QCOMPARE(form->CurrentDevice(), nullptr);
    QVERIFY(!form->sPanel1->isEnabled());
    QVERIFY(isRed(form->sPanel1));
    // Nothing is sent to it, so nothing fails ten times a second.
    QTest::qWait(350);
    // 350 ms pass with no write counted, nothing received and no write errors in the history.
    QCOMPARE(form->TxCnt, 0u);
    QCOMPARE(tool.device->receivedCount(), std::size_t{0});
    for (const QString& line : lines(form->HistoryListBox))
        QVERIFY2(!line.startsWith(QStringLiteral("WRITE ERROR")), qPrintable(line));

    // Another interface coming and going rebuilds the list: told only once.
    tool.bus.unplug(tool.mouseId);
    QTRY_VERIFY_WITH_TIMEOUT(
        lines(form->HistoryListBox).contains(QStringLiteral("Removal of USB Optical Mouse")), 5000);
    QTest::qWait(200);
    // The rebuilt list brought no second warning.
    QCOMPARE(toldHowToFix(), 1);
    QCOMPARE(form->StatusBar1->panelText(1), QStringLiteral("Uređaj prisutan, ali nedostupan"));

    // Unplugged, it is simply absent; plugged in again, it is told about again.
    tool.bus.unplug(tool.deviceId);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj NIJE prisutan"), 5000);
    tool.deviceId = tool.bus.plug(profile);
    // Plugged in again, it is warned about a second time.
    QTRY_COMPARE_WITH_TIMEOUT(toldHowToFix(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Uređaj prisutan, ali nedostupan"), 5000);
}

void DevReaderTest::silentUnitIsShownAsNotAnsweringUntilItAnswers()
{
    Tool tool;
    // startSettled returns null on failure.
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"),
                              5000);

    vms::device::Faults silent;
    silent.silent = true;
    tool.device->setFaults(silent);
    QElapsedTimer since;
    since.start();
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj ne odgovara"),
                              5000);
    // The not-answering text takes at least 1.8 s of silence to appear.
    QVERIFY2(since.elapsed() >= 1800, qPrintable(QString::number(since.elapsed())));
    // Nothing else changes: the unit is still in use and polled.
    QVERIFY(form->sPanel1->isEnabled());
    QVERIFY(!isRed(form->sPanel1));
    QVERIFY(form->CurrentDevice() != nullptr);
    const int gs = countCode(*tool.device, 'G', 'S');
    // Polls keep going out while the unit is silent.
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'S') > gs, 5000);

    tool.device->setFaults({});
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"),
                              5000);

    // Without requests going out, silence says nothing about the unit.
    tool.device->setFaults(silent);
    // With Automatic unticked, 2.5 s of silence leaves the unit shown as present.
    form->cbGetStatusAuto->setChecked(false);
    QTest::qWait(2500);
    QCOMPARE(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"));
}

namespace
{

std::vector<QWidget*> valueControls(const TMainForm* f)
{
    // The thirteen value widgets that are greyed when the data goes stale; the firmware label is
    // checked on its own.
    return {f->lbGSMSignal, f->gaGSMSignal, f->lbNetworkState, f->lbCallFuncEnabled, f->sLabel6,
            f->shapeDIN1,   f->shapeDIN2,   f->shapeDIN3,      f->shapeLEDRele,      f->lbADRaw1,
            f->lbADCh1Val,  f->lbSMSTx,     f->lbSMSRx};
}

QStringList valueTexts(const TMainForm* f)
{
    // The texts that must survive going stale or being unplugged, firmware included.
    return {f->lbGSMSignal->text(), f->lbNetworkState->text(), f->lbCallFuncEnabled->text(),
            f->sLabel6->text(),     f->lbADRaw1->text(),       f->lbADCh1Val->text(),
            f->lbSMSTx->text(),     f->lbSMSRx->text(),        f->lbFirmwareInfo->text()};
}

int enabledCount(const std::vector<QWidget*>& controls)
{
    // Counts how many of the given widgets are enabled.
    return static_cast<int>(
        std::count_if(controls.begin(), controls.end(), [](QWidget* w) { return w->isEnabled(); }));
}

} // namespace

void DevReaderTest::staleDashboardLooksStaleAndStaysReadable()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    const auto values = valueControls(form);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"),
                              5000);
    // The dashes are the placeholder; wait until the first status has replaced them.
    QTRY_VERIFY_WITH_TIMEOUT(form->lbSMSTx->text() != QStringLiteral("__________"), 5000);
    QCOMPARE(enabledCount(values), static_cast<int>(values.size()));

    vms::device::Faults silent;
    silent.silent = true;
    tool.device->setFaults(silent);
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj ne odgovara"),
                              5000);
    // Greyed with their last values; the panel itself stays as it was.
    QCOMPARE(enabledCount(values), 0);
    // The texts stay the same for another 300 ms while stale.
    const QStringList kept = valueTexts(form);
    QTest::qWait(300);
    QCOMPARE(valueTexts(form), kept);
    QVERIFY(form->sPanel1->isEnabled());
    QVERIFY(!isRed(form->sPanel1));
    // When the unit is only silent, the firmware label stays enabled.
    QVERIFY(form->lbFirmwareInfo->isEnabled());
    // The network state is drawn greyed, not in its colour.
    QVERIFY(form->lbNetworkState->palette().color(QPalette::Disabled, QPalette::WindowText) !=
            form->lbNetworkState->palette().color(QPalette::Active, QPalette::WindowText));

    // The next status reply makes them fresh.
    tool.device->setFaults({});
    // The next status reply enables all thirteen widgets again.
    QTRY_COMPARE_WITH_TIMEOUT(enabledCount(values), static_cast<int>(values.size()), 5000);
    QCOMPARE(form->StatusBar1->panelText(1), QStringLiteral("Uredjaj prisutan"));

    // Pulled out: red, every value kept and disabled, every text readable.
    const QStringList beforeUnplug = valueTexts(form);
    tool.bus.unplug(tool.deviceId);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(form->sPanel1), 5000);
    QCOMPARE(enabledCount(values), 0);
    // Unplugging, unlike silence, disables the firmware label too.
    QVERIFY(!form->lbFirmwareInfo->isEnabled());
    QCOMPARE(valueTexts(form), beforeUnplug);
    for (const QLabel* label :
         {form->lbFirmwareInfo, form->lbNetworkState, form->lbSMSTx, form->sLabel1}) {
        // Drawn with the disabled colours: black on the red panel.
        QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
                 QColor(Qt::black));
    }
    // The label keeps its purple active colour for when it is enabled again.
    QCOMPARE(form->lbFirmwareInfo->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(128, 0, 128));
}

void DevReaderTest::deviceButtonsRestWhileNoUnitIsInUse()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    // Unticked, so that no poll runs alongside the checks.
    form->cbGetStatusAuto->setChecked(false);
    const QList<QPushButton*> buttons = {
        form->btGetStatus,
        form->btResetToBoot,
        vms::windows::frmGSMNumbers->btGSMNRead,
        vms::windows::frmGSMNumbers->btGSMNWrite,
        vms::windows::frmCallPhonebook->btnPhonebookRead,
        vms::windows::frmCallPhonebook->btnSetOnePhonebookRecord,
        vms::windows::frmCallPhonebook->btnEnableCallFunction,
        vms::windows::frmCallPhonebook->btnDissableCallFunction,
        vms::windows::frmIzlazi->btReadRelayDelay,
        vms::windows::frmIzlazi->btSetRelayDelay,
        vms::windows::frmMemory->btReadMemory,
        vms::windows::frmMemory->btFormatMemory,
        vms::windows::frmAlarmi->btGetAnalogAlarmSettings,
        vms::windows::frmAlarmi->btSetAnalogAlarmSettings,
        vms::windows::frmAlarmi->btnGetDINTrigers,
        vms::windows::frmAlarmi->btnSetDINTrigers,
        vms::windows::frmAlarmi->GetSMSs,
        vms::windows::frmAlarmi->SetSMSs,
        vms::windows::frmAlarmi->btSMSProcitaj,
        vms::windows::frmAlarmi->btSMSUpisi,
        vms::windows::frmADSettings->btGetKoef,
        vms::windows::frmADSettings->btSetKoef,
        vms::windows::frmADSettings->sBitBtn1,
        vms::windows::frmADSettings->sBitBtn2,
        vms::windows::frmDebug->btSendSMS,
    };
    // Every button is enabled while a unit is in use.
    for (QPushButton* b : buttons)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

    tool.bus.unplug(tool.deviceId);
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() == nullptr, 5000);
    // The buttons change after the current device has gone, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!form->btGetStatus->isEnabled(), 1000);
    for (QPushButton* b : buttons) {
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Each one carries the no-unit hint as its tooltip.
        QCOMPARE(b->toolTip(), QStringLiteral("Uređaj nije prisutan"));
    }
    // Buttons that need no unit stay as they were; nothing was read to save.
    QVERIFY(!vms::windows::frmMemory->btSaveBin->isEnabled());
    // The button that needs no unit stays enabled.
    QVERIFY(vms::windows::frmADSettings->btADCalcKN->isEnabled());

    // A click that lands as the unit goes does nothing and says nothing.
    const std::uint32_t tx = form->TxCnt;
    // The slots are called directly, since disabled buttons ignore clicks.
    vms::windows::frmGSMNumbers->btGSMNReadClick();
    vms::windows::frmGSMNumbers->btGSMNWriteClick();
    // waitIdle must succeed before the remaining slots are called.
    QVERIFY(harness::waitIdle());
    vms::windows::frmCallPhonebook->btnPhonebookReadClick();
    vms::windows::frmMemory->btReadMemoryClick();
    vms::windows::frmAlarmi->GetSMSsClick();
    vms::windows::frmIzlazi->btReadRelayDelayClick();
    QCOMPARE(form->TxCnt, tx);
    QVERIFY(tool.dialogs.messages.empty());
    // The progress gauge never appeared.
    QVERIFY(vms::windows::frmGSMNumbers->sGauge1->isHidden());

    // Back again: enabled, with their own hints.
    tool.deviceId = tool.bus.plug(harness::veltranoProfile(tool.device));
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(form->btGetStatus->isEnabled(), 1000);
    for (QPushButton* b : buttons)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    // Each button gets its own hint back as its tooltip.
    QCOMPARE(vms::windows::frmDebug->btSendSMS->toolTip(),
             QStringLiteral("Na sve upisane brojeve telefona salje TEST SMS poruku"));
}

void DevReaderTest::unplugMidReadLeavesFewReadErrors()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    tool.bus.unplug(tool.deviceId);
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() == nullptr, 5000);
    // 500 ms more for stray read errors to arrive after the removal.
    QTest::qWait(500);
    const QStringList history = lines(form->HistoryListBox);
    const auto readErrors = std::count_if(history.begin(), history.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("READ ERROR"));
    });
    // At most three read-error lines after the unplug.
    QVERIFY2(readErrors <= 3, qPrintable(QString::number(readErrors)));
}

void DevReaderTest::historyKeepsItsNewestLines()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    form->HistoryListBox->clear();
    for (int i = 0; i < 10005; ++i)
        form->AddHistoryLine(QStringLiteral("line %1").arg(i));
    const QStringList history = lines(form->HistoryListBox);
    QCOMPARE(history.size(), 10000);
    QCOMPARE(history.first(), QStringLiteral("line 5"));
    QCOMPARE(history.last(), QStringLiteral("line 10004"));
}

void DevReaderTest::textFromTheUnitIsPlainText()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    // Markup placed in the firmware bytes must be shown as literal text.
    const std::string firmware = "<b>Fw</b><img src=\"/etc/hostname\">";
    Reply r{};
    r[0] = 'G';
    r[1] = 'F';
    std::copy(firmware.begin(), firmware.end(), r.begin() + 2);
    showRead(form, r);
    Reply status = statusReply();
    const std::string phone = "<i>+381</i>";
    std::copy(phone.begin(), phone.end(), status.begin() + 24);
    showRead(form, status);

    QCOMPARE(form->lbFirmwareInfo->text(), QString::fromStdString(firmware));
    QCOMPARE(form->sLabel6->text(), QString::fromStdString(phone));
    // Every label in the panel uses plain text.
    for (const QLabel* label : form->sPanel1->findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

void DevReaderTest::messageBoxesShowPlainText()
{
    // The real boxes, not the scripted ones: a message quoting a device name
    // must not render it.
    Qt::TextFormat seen = Qt::RichText;
    QString text;
    // The zero-delay shot runs once the modal box's event loop is running; it reads the box and
    // accepts it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        seen = box->textFormat();
        text = box->text();
        box->accept();
    });
    // The real dialogs object, which blocks until the box is accepted.
    vms::windows::dialogs().warning(nullptr, QStringLiteral("<b>Veltrano 8</b> <img src=\"x\">"));
    QCOMPARE(seen, Qt::PlainText);
    // The text is kept exactly as given, markup and all.
    QCOMPARE(text, QStringLiteral("<b>Veltrano 8</b> <img src=\"x\">"));
}

void DevReaderTest::memoryReadMessageLeavesTheTimerRunning()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    vms::device::Faults silentOnGM;
    silentOnGM.silent = true;
    silentOnGM.onlyFor = vms::device::Code{'G', 'M'};
    tool.device->setFaults(silentOnGM);
    const QString text = QStringLiteral(
        "Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.");
    std::uint32_t txWhileOpen = 0;
    // whileShown runs while a box is open. For the memory warning it waits 500 ms and records how
    // many writes went out in that time.
    tool.dialogs.whileShown = [&](const ScriptedDialogs::Message& m) {
        if (m.text != text)
            return;
        const std::uint32_t tx = form->TxCnt;
        QTest::qWait(500); // the box is open this long
        txWhileOpen = form->TxCnt - tx;
    };
    vms::windows::frmMemory->btReadMemory->click();
    // Up to 6 s for the read to give up and show the warning once.
    QTRY_COMPARE_WITH_TIMEOUT(tool.dialogs.count(QStringLiteral("warning"), text), 1, 6000);
    QTRY_VERIFY_WITH_TIMEOUT(txWhileOpen > 0, 2000);
    // Polling went on meanwhile.
    QVERIFY2(txWhileOpen >= 2, qPrintable(QString::number(txWhileOpen)));
    // Cleared, so the hook does not outlive the locals it captured.
    tool.dialogs.whileShown = {};
}

QTEST_MAIN(DevReaderTest)
#include "DevReaderTest.moc"
