// The relay output window: reading and writing the relay's pulse period.

#include "Harness.h"

#include "windows/Izlazi.h"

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

// Both out-of-range rows, with and without a unit, expect this exact warning text.
const QString kRangeWarning = QStringLiteral("Period mora biti u granicama od 1 do 250!");

// The last report with this code in the device's log, or an empty one.
std::vector<std::uint8_t> lastReport(const vms::device::ImitationDevice& dev, char a, char b)
{
    // Logged reports carry one byte before the two-letter code, so the code sits at indices 1 and
    // 2. Reports shorter than 3 bytes cannot hold a code and are passed over.
    std::vector<std::uint8_t> found;
    // Each match replaces the one before, so the newest match is returned. With no match, the
    // vector stays empty.
    for (const auto& report : dev.receivedReports())
        if (report.size() >= 3 && report[1] == a && report[2] == b)
            found = report;
    return found;
}

} // namespace

class IzlaziTest : public QObject
{
    Q_OBJECT

private slots:
    void looksAsDesigned();
    void editTakesTypedDigitsOnly();
    void write_data();
    void write();
    void readShowsWhatTheDeviceHolds();
    void replyShownInDecimal_data();
    void replyShownInDecimal();
};

void IzlaziTest::looksAsDesigned()
{
    vms::windows::TfrmIzlazi form(harness::detachedLink());
    QCOMPARE(form.windowTitle(), QStringLiteral("Podešavanje izlaza"));
    QVERIFY(form.windowFlags() & Qt::Window);
    QCOMPARE(form.sLabel1->text(), QStringLiteral("Podešavanje držanja releja u puls modu:"));
    QCOMPARE(form.sLabel2->text(), QStringLiteral("x 100ms"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btReadRelayDelay"))->text(),
             QStringLiteral("Pročitaj"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btSetRelayDelay"))->text(),
             QStringLiteral("Upiši"));
    // The lookup by object name must find the same edit the form exposes as a member.
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("edRelayDelay")), form.edRelayDelay);
}

void IzlaziTest::editTakesTypedDigitsOnly()
{
    vms::windows::TfrmIzlazi form(harness::detachedLink());
    form.show();
    // Letters, spaces, signs, the comma and the dot are refused as they are typed. Only 1, 2 and 5
    // get in, giving "125".
    QTest::keyClicks(form.edRelayDelay, QStringLiteral("1a -2,+5.x"));
    QCOMPARE(form.edRelayDelay->text(), QStringLiteral("125"));
}

void IzlaziTest::write_data()
{
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("text");
    // Rows expecting a send give the period as a number that must reach report byte 4 and come
    // back into the field.
    QTest::addColumn<int>("sentPeriod"); // -1: nothing sent
    QTest::addColumn<QString>("kind");   // message shown, if any
    QTest::addColumn<QString>("message");

    const QString none;
    const QString warning = QStringLiteral("warning");
    const QString error = QStringLiteral("error");
    // 1 and 250 are the two ends of the accepted range. 0xFA is 250, sent as a single byte.
    QTest::newRow("1") << true << "1" << 0x01 << none << none;
    QTest::newRow("250") << true << "250" << 0xFA << none << none;
    // "007" parses to 7. After the read-back the field shows "7", not the typed "007".
    QTest::newRow("leading zeros") << true << "007" << 7 << none << none;
    // 0, 251 and 300 parse as integers but lie outside 1..250. They get a warning and nothing is
    // sent.
    QTest::newRow("0") << true << "0" << -1 << warning << kRangeWarning;
    QTest::newRow("251") << true << "251" << -1 << warning << kRangeWarning;
    QTest::newRow("300") << true << "300" << -1 << warning << kRangeWarning;
    // Text that does not parse gets an error instead of a warning, with the entry between doubled
    // single quotes. An empty entry therefore shows four quotes in a row.
    QTest::newRow("empty") << true << "" << -1 << error
                           << QStringLiteral("'''' is not a valid integer value");
    QTest::newRow("too large") << true << "99999999999" << -1 << error
                               << QStringLiteral("''99999999999'' is not a valid integer value");
    // A pasted page is quoted by its head only: the box stays a box.
    QTest::newRow("10,000 digits") << true << QString(10000, QLatin1Char('9')) << -1 << error
                                   << QStringLiteral("''%1…'' is not a valid integer value")
                                          .arg(QString(40, QLatin1Char('9')));
    // Without a unit, an in-range value passes the checks and is then dropped without a message.
    // Out-of-range and empty entries are still reported.
    QTest::newRow("no device, in range") << false << "100" << -1 << none << none;
    QTest::newRow("no device, out of range") << false << "251" << -1 << warning << kRangeWarning;
    QTest::newRow("no device, empty")
        << false << "" << -1 << error << QStringLiteral("'''' is not a valid integer value");
}

void IzlaziTest::write()
{
    QFETCH(bool, device);
    QFETCH(QString, text);
    QFETCH(int, sentPeriod);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    Tool tool(device);
    if (device) {
        QVERIFY(tool.startQuiet());
    } else {
        // A mouse profile puts a device on the bus that is not the unit, so CurrentDevice stays
        // null.
        tool.bus.plug(harness::mouseProfile());
        tool.start();
        QVERIFY(vms::windows::MainForm->CurrentDevice() == nullptr);
    }
    vms::windows::TfrmIzlazi* form = vms::windows::frmIzlazi;
    form->edRelayDelay->setText(text);
    // The send count is taken before the click, so the checks below see only this click's traffic.
    const std::uint32_t before = vms::windows::MainForm->TxCnt;

    // Without a unit the button rests; a click that lands all the same still
    // checks the entry.
    QCOMPARE(form->btSetRelayDelay->isEnabled(), device);
    // With a unit the real button is clicked. Without one the disabled button would swallow the
    // click, so the handler is called directly.
    if (device) {
        QTest::mouseClick(form->btSetRelayDelay, Qt::LeftButton);
        QVERIFY(harness::waitIdle());
    } else
        form->btSetRelayDelayClick();
    QVERIFY(harness::waitIdle());

    if (kind.isEmpty()) {
        QVERIFY(tool.dialogs.messages.empty());
    } else {
        QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(tool.dialogs.messages[0].kind, kind);
        QCOMPARE(tool.dialogs.messages[0].text, message);
    }
    if (sentPeriod < 0) {
        QCOMPARE(form->edRelayDelay->text(), text); // the user's value stays to be corrected
        QCOMPARE(vms::windows::MainForm->TxCnt, before);
        return;
    }
    // The write is read back before the click ends: the field shows what
    // the unit holds, and the quiet line says it held.
    QCOMPARE(vms::windows::MainForm->TxCnt - before, 2u);
    QCOMPARE(form->edRelayDelay->text(), QString::number(sentPeriod));
    QVERIFY(form->lbWriteNote->text().startsWith(QStringLiteral("Upisano i provereno u ")));

    // The device logs on the bus thread, so the test waits up to 5 s for exactly one "SO" report.
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'S', 'O'), 1, 5000);
    const std::vector<std::uint8_t> report = lastReport(*tool.device, 'S', 'O');
    // 65 bytes: the leading byte, the code at 1-2, 'P' at 3, the period at 4, and zeros from 5 to
    // 26.
    QCOMPARE(report.size(), std::size_t{65});
    QCOMPARE(report[3], std::uint8_t{'P'});
    QCOMPARE(int{report[4]}, sentPeriod);
    for (std::size_t i = 5; i <= 26; ++i)
        QCOMPARE(report[i], std::uint8_t{0});
}

void IzlaziTest::readShowsWhatTheDeviceHolds()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    vms::windows::TfrmIzlazi* form = vms::windows::frmIzlazi;

    // A write of 42 comes first, so the read has a known value to bring back. Clearing the field
    // shows that the 42 came from the device.
    form->edRelayDelay->setText(QStringLiteral("42"));
    QTest::mouseClick(form->btSetRelayDelay, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'S', 'O'), 1, 5000);

    form->edRelayDelay->clear();
    QTest::mouseClick(form->btReadRelayDelay, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->edRelayDelay->text(), QStringLiteral("42"), 5000);
    // The read request carries no payload: bytes 3 to 26 are all zero.
    const std::vector<std::uint8_t> request = lastReport(*tool.device, 'G', 'O');
    QCOMPARE(request.size(), std::size_t{65});
    for (std::size_t i = 3; i <= 26; ++i)
        QCOMPARE(request[i], std::uint8_t{0});
    QVERIFY(tool.dialogs.messages.empty());
}

void IzlaziTest::replyShownInDecimal_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0") << 0 << "0";
    QTest::newRow("7") << 7 << "7";
    // 255 is above what a write accepts, yet a reply is shown as it came, with no range check.
    QTest::newRow("255, above the limit") << 255 << "255";
}

void IzlaziTest::replyShownInDecimal()
{
    QFETCH(int, period);
    QFETCH(QString, shown);

    Tool tool;
    QVERIFY(tool.startQuiet());
    QVERIFY(tool.bus.waitForReaders(tool.deviceId, 1, std::chrono::seconds(5)));
    // "99" matches no row's expected text, so the field changes only when the reply is shown.
    vms::windows::frmIzlazi->edRelayDelay->setText(QStringLiteral("99"));

    // The injected report keeps the logged layout: code at 1-2, a byte at 3 the reply handling
    // skips, and the period at 4.
    std::vector<std::uint8_t> report(65, 0);
    report[1] = 'G';
    report[2] = 'O';
    report[1 + 2] = 0xEE; // not read
    report[1 + 3] = static_cast<std::uint8_t>(period);
    tool.bus.input(tool.deviceId, report);
    QTRY_COMPARE_WITH_TIMEOUT(vms::windows::frmIzlazi->edRelayDelay->text(), shown, 5000);
}

QTEST_MAIN(IzlaziTest)
#include "IzlaziTest.moc"
