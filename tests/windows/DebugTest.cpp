// The debug window: the main-state names, the status report's values and the
// test SMS with its confirmation.

#include "Harness.h"

#include "windows/Controls.h"
#include "windows/Debug.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

using harness::countCode;
using harness::Tool;

namespace
{

// Exact text the debug form must show in its confirmation before a test SMS. testSms compares the
// recorded message against it character for character, so any change to the form's wording has to
// be made here as well.
const QString kConfirmText =
    QStringLiteral("Da li zaista zelite da posaljete na sve upisane brojeve TEST SMS poruku?");

// A status report (report ID first) whose main state byte is `mainState`.
std::vector<std::uint8_t> statusReport(std::uint8_t mainState)
{
    // 65 bytes: report ID at index 0, then the 64-byte payload, so payload byte n sits at report[1
    // + n]. Every byte not set below stays zero.
    std::vector<std::uint8_t> report(65, 0);
    // 'G' and 'S' in payload bytes 0 and 1 make this a status reply, the kind the main form hands
    // to the dashboard and to the debug window.
    report[1] = 'G';
    report[2] = 'S';
    // Payload byte 54 is the main state that ends up in sEdit1. For mainState 5 the form also
    // writes the fifth name of the table in stateNames_data into sEdit8.
    report[1 + 54] = mainState;
    return report;
}

} // namespace

class DebugTest : public QObject
{
    Q_OBJECT

private slots:
    void looksAsDesigned();
    void stateNames_data();
    void stateNames();
    void statusReportsFillTheEditsAndKeepTheLastName();
    void testSms_data();
    void testSms();
};

void DebugTest::looksAsDesigned()
{
    // Built on a detached link, so no bus, device or main form is involved; only the form's own
    // look and wiring are checked.
    vms::windows::TfrmDebug form(harness::detachedLink());
    QCOMPARE(form.windowTitle(), QStringLiteral("Debug"));
    QVERIFY(form.windowFlags() & Qt::Window);
    QCOMPARE(form.btSendSMS->text(), QStringLiteral("Send Test SMS to ALL"));
    // The hint tells why the button rests while no unit is in use.
    vms::windows::showDeviceInUse(false);
    // showDeviceInUse acts on a form that already exists: switching it off rests the button and
    // swaps its tooltip, and switching it back on restores both.
    QVERIFY(!form.btSendSMS->isEnabled());
    QCOMPARE(form.btSendSMS->toolTip(), QStringLiteral("Uređaj nije prisutan"));
    vms::windows::showDeviceInUse(true);
    QVERIFY(form.btSendSMS->isEnabled());
    QCOMPARE(form.btSendSMS->toolTip(),
             QStringLiteral("Na sve upisane brojeve telefona salje TEST SMS poruku"));
    // The object name must match the member, so that a lookup by name reaches the same button the
    // code uses.
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btSendSMS")), form.btSendSMS);
    // All nine edits start empty and editable, with the same light blue base and black text.
    for (QLineEdit* edit : {form.sEdit1, form.sEdit2, form.sEdit3, form.sEdit4, form.sEdit5,
                            form.sEdit6, form.sEdit7, form.sEdit8, form.sEdit9}) {
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(237, 245, 255));
        QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
    }
    // Only these two labels are checked for the grey caption colour.
    for (QLabel* label : {form.sLabel1, form.sLabel7})
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(66, 72, 80));
    // sLabel8 carries a fixed caption, whereas sEdit8 beside it receives the state name.
    QCOMPARE(form.sLabel8->text(), QStringLiteral("ANAlarmDebounceCntr"));
}

void DebugTest::stateNames_data()
{
    QTest::addColumn<QString>("text");
    // With byKeys set, QTest::keyClicks types the text one key at a time, so sEdit8 also sees
    // every prefix on the way, such as "1" before "16".
    QTest::addColumn<bool>("byKeys");  // typed key by key, else set at once as a report does
    QTest::addColumn<QString>("name"); // empty: sEdit8 keeps what it had

    // Indexed by state minus one: state 1 reads names[0] and state 16 reads names[15].
    const char* names[] = {"STATE_START",
                           "STATE_IDLE",
                           "STATE_LIST_MESSAGES",
                           "STATE_RAPORT_SMS",
                           "STATE_GSM_SIGNAL",
                           "STATE_COLDSTART",
                           "STATE_UTRAPORT",
                           "STATE_INIT_RAPORT",
                           "STATE_GSM_SIM_CARD",
                           "STATE_GPRS_GET_STATE",
                           "STATE_GPRS_RAPORTING",
                           "STATE_GPRS_TRY_RECONNECT",
                           "STATE_GPRS_SEND_TEXT",
                           "STATE_GSM_SET_TXT_MODE",
                           "STATE_GSM_REGISTRATION",
                           "STATE_GSM_WAIT_FOR_CALL"};
    // One row per valid state, each set at once with setText the way a status report fills sEdit1,
    // and each expecting its own name in sEdit8.
    for (int state = 1; state <= 16; ++state)
        QTest::addRow("%d", state)
            << QString::number(state) << false << QString::fromLatin1(names[state - 1]);

    // Typed key by key, "16" passes through "1" first; only the final text decides what sEdit8
    // ends with, so the row expects the state-16 name.
    QTest::newRow("16 typed") << QStringLiteral("16") << true
                              << QStringLiteral("STATE_GSM_WAIT_FOR_CALL");
    // Neither the typed prefixes "0" and "01" nor the whole "016" set a name, so a leading zero is
    // refused even though the value is 16.
    QTest::newRow("leading zero typed") << QStringLiteral("016") << true << QString();
    // A leading blank is refused at every step of the typing.
    QTest::newRow("leading blank typed") << QStringLiteral(" 16") << true << QString();
    // A trailing blank is refused too, so the text is matched as it stands and is not trimmed
    // first.
    QTest::newRow("trailing blank") << QStringLiteral("5 ") << false << QString();
    // 0 and 17 lie just outside the accepted range of 1 to 16.
    QTest::newRow("zero") << QStringLiteral("0") << false << QString();
    QTest::newRow("seventeen") << QStringLiteral("17") << false << QString();
    // A sign in front of the digits is refused, as are letters in the next row.
    QTest::newRow("plus sign") << QStringLiteral("+3") << false << QString();
    QTest::newRow("letters") << QStringLiteral("abc") << false << QString();
}

void DebugTest::stateNames()
{
    QFETCH(QString, text);
    QFETCH(bool, byKeys);
    QFETCH(QString, name);

    vms::windows::TfrmDebug form(harness::detachedLink());
    // Shown, so that the key clicks reach a live window the way a user's typing would.
    form.show();
    // Sentinel: if sEdit8 still reads "earlier" afterwards, the text in sEdit1 set no name.
    form.sEdit8->setText(QStringLiteral("earlier"));
    if (byKeys)
        QTest::keyClicks(form.sEdit1, text);
    else
        form.sEdit1->setText(text);
    QCOMPARE(form.sEdit1->text(), text);
    // An empty expected name means the sentinel must have survived unchanged.
    QCOMPARE(form.sEdit8->text(), name.isEmpty() ? QStringLiteral("earlier") : name);
}

void DebugTest::statusReportsFillTheEditsAndKeepTheLastName()
{
    // A device that never answers by itself: every status report comes from
    // the test, through the HID read path.
    Tool tool(false);
    // A device that never answers on its own. The IDs are only those of the plugged profile.
    const std::string id =
        tool.bus.plug(harness::silentProfile(u"Veltrano 8", 0x1234, 0x5678, u"DBG-1"));
    vms::windows::TMainForm* form = tool.start();
    // First wait until the main form has picked the device, then until the bus has one reader open
    // on it; an input sent before that could be missed.
    QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
    QVERIFY(tool.bus.waitForReaders(id, 1, std::chrono::seconds(5)));
    // The global debug window that the main form created. It is filled even while hidden.
    vms::windows::TfrmDebug* debug = vms::windows::frmDebug;
    QVERIFY(!debug->isVisible()); // filled whether shown or not

    // State 5, bytes 55..60 set to 10..15, and byte 63 set to 255, the largest value a byte can
    // hold.
    std::vector<std::uint8_t> report = statusReport(5);
    for (std::size_t i = 0; i < 6; ++i)
        report[1 + 55 + i] = static_cast<std::uint8_t>(10 + i); // bytes 55..60
    report[1 + 63] = 255;
    // Delivered as if the device had sent it. The form updates asynchronously, hence the QTRY
    // wait.
    tool.bus.input(id, report);
    QTRY_COMPARE_WITH_TIMEOUT(debug->sEdit1->text(), QStringLiteral("5"), 5000);
    // State 5 gives the fifth name in the table.
    QCOMPARE(debug->sEdit8->text(), QStringLiteral("STATE_GSM_SIGNAL"));
    const QLineEdit* rest[] = {debug->sEdit2, debug->sEdit3, debug->sEdit4,
                               debug->sEdit5, debug->sEdit6, debug->sEdit7};
    // sEdit2 to sEdit7 follow payload bytes 55 to 60 in order: byte 55 = 10 lands in sEdit2 and
    // byte 60 = 15 lands in sEdit7.
    for (std::size_t i = 0; i < 6; ++i)
        QCOMPARE(rest[i]->text(), QString::number(10 + i));
    // Byte 63 is shown as an unsigned decimal, so 255 and not -1.
    QCOMPARE(debug->sEdit9->text(), QStringLiteral("255"));

    // State 0 is out of range: sEdit1 shows "0", but sEdit8 keeps the last valid name. The other
    // bytes are zero, so sEdit2 drops to "0".
    tool.bus.input(id, statusReport(0));
    QTRY_COMPARE_WITH_TIMEOUT(debug->sEdit1->text(), QStringLiteral("0"), 5000);
    QCOMPARE(debug->sEdit8->text(), QStringLiteral("STATE_GSM_SIGNAL"));
    QCOMPARE(debug->sEdit2->text(), QStringLiteral("0"));

    // Silent for a while: the values stay, greyed as the dashboard's are,
    // until the next status.
    QTRY_VERIFY_WITH_TIMEOUT(!debug->sEdit1->isEnabled(), 5000);
    // While greyed, the edits keep the last values they were given.
    QCOMPARE(debug->sEdit1->text(), QStringLiteral("0"));
    // Any new status, state 3 here, enables the edits again, sEdit9 included.
    tool.bus.input(id, statusReport(3));
    QTRY_VERIFY_WITH_TIMEOUT(debug->sEdit1->isEnabled() && debug->sEdit9->isEnabled(), 5000);
}

void DebugTest::testSms_data()
{
    // device: whether a unit is plugged in; answer: the scripted reply to the confirmation; sent:
    // how far TxCnt must move.
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("sent");

    // Every row expects exactly one confirmation, so the question is asked even when no unit is
    // present.
    QTest::newRow("yes sends once") << true << true << 1;
    QTest::newRow("no sends nothing") << true << false << 0;
    // Even a yes sends nothing when no unit is in use.
    QTest::newRow("yes without device") << false << true << 0;
}

void DebugTest::testSms()
{
    QFETCH(bool, device);
    QFETCH(bool, answer);
    QFETCH(int, sent);

    // The argument decides whether the imitation unit is plugged. Without it, only a mouse is
    // plugged, so the main form finds no device it will use.
    Tool tool(device);
    if (device) {
        // startQuiet reports failure by returning false, which ends the test here.
        QVERIFY(tool.startQuiet());
    } else {
        tool.bus.plug(harness::mouseProfile());
        tool.start();
        QVERIFY(vms::windows::MainForm->CurrentDevice() == nullptr);
    }
    // The queued answer is consumed by the first confirmation shown.
    tool.dialogs.confirmAnswers.push_back(answer);
    // TxCnt is the main form's count of writes; the difference taken below is what this click
    // sent.
    const std::uint32_t before = vms::windows::MainForm->TxCnt;

    // Without a unit the button rests; a click that lands all the same (the
    // unit going as it is clicked) asks and sends nothing.
    QCOMPARE(vms::windows::frmDebug->btSendSMS->isEnabled(), device);
    // A disabled button ignores mouse clicks. Without a device the slot is therefore called
    // directly, standing in for a click that lands just as the unit goes.
    if (device)
        QTest::mouseClick(vms::windows::frmDebug->btSendSMS, Qt::LeftButton);
    else
        vms::windows::frmDebug->btSendSMSClick();

    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("confirm"));
    QCOMPARE(tool.dialogs.messages[0].text, kConfirmText);
    QCOMPARE(tool.dialogs.messages[0].title, QStringLiteral("Confirm"));
    // Enter must not send an SMS to every number.
    QCOMPARE(tool.dialogs.messages[0].defaultButton, vms::windows::Dialogs::Button::No);
    // Writes are synchronous: whatever was sent is counted by now.
    QCOMPARE(vms::windows::MainForm->TxCnt - before, static_cast<std::uint32_t>(sent));
    if (sent == 0)
        return;

    // Exactly one 'S','T' report must reach the device. It arrives through the bus, so the check
    // waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'S', 'T'), 1, 5000);
    for (const auto& report : tool.device->receivedReports()) {
        if (report[1] == 'S' && report[2] == 'T') {
            // The full 65-byte report: byte 3 must be 'S' and bytes 4 to 26 must all be zero.
            QCOMPARE(report.size(), std::size_t{65});
            QCOMPARE(report[3], std::uint8_t{'S'});
            for (std::size_t i = 4; i <= 26; ++i)
                QCOMPARE(report[i], std::uint8_t{0});
        }
    }
}

QTEST_MAIN(DebugTest)
#include "DebugTest.moc"
