// The alarm settings window on the virtual bus with the imitation device:
// the analog alarm and digital-input groups, the chained read of the SMS
// texts and their acknowledged writes.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/widgets/Gauge.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <variant>
#include <vector>

using harness::bytes;
using harness::countCode;
using harness::Report;
using harness::reportsOf;
using harness::Tool;
using vms::windows::TfrmAlarmi;
using vms::windows::TMainForm;

namespace
{

using Reply = std::array<std::uint8_t, 64>;

// Feeds a 64-byte reply straight into the main form's ShowRead as if the current device had sent
// it, so a decoder can be tested without a request going out; the tests that use it then check
// whether any request followed.
void inject(TMainForm* form, const Reply& reply)
{
    form->ShowRead(form->CurrentDevice(), 0, reply.data(),
                   static_cast<std::uint16_t>(reply.size()));
}

// Swaps the application's default QLocale for one scope and puts the earlier one back on
// destruction; copying is deleted so two guards can never restore the same saved locale twice.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    // Default-constructed, so it holds the default locale in force before the constructor body
    // calls setDefault; members are built before the body runs, which is why the destructor
    // returns to the earlier locale.
    QLocale m_saved;
};

// Only "sr" selects Serbian in Latin script, which writes a decimal comma; every other name,
// including "C", falls back to the C locale with a full stop.
QLocale localeNamed(const QString& name)
{
    return name == QStringLiteral("sr")
               ? QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
               : QLocale::c();
}

// Reads the Text role of the edit's palette, which is where the window's length and character
// marking shows up in these tests.
QColor textColour(const QLineEdit* edit)
{
    return edit->palette().color(QPalette::Text);
}

// Whole-string comparisons use these, so any change to the window's wording must be mirrored here.
const QString kMaxNotAboveMin = QStringLiteral("Maximalna vrednost mora biti VECA od Minimalne!");
const QString kNoAnswer = QStringLiteral("Nema odgovora iz uredjaja!");

} // namespace

// Each slot builds its own Tool and reaches the windows through the global pointers frmAlarmi and
// frmADSettings.
class AlarmiTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the default locale to C before any test, so numbers are parsed and shown with a full
    // stop unless a test switches it with LocaleGuard.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void layoutKeepsCaptionsAndHiddenColumn();
    void silentReadsEndWithOneMessage();
    void analogAlarmWriteBytes_data();
    void analogAlarmWriteBytes();
    void analogAlarmWriteRefused_data();
    void analogAlarmWriteRefused();
    void analogAlarmReadBackInLocale_data();
    void analogAlarmReadBackInLocale();
    void analogAlarmReplyCustomTextsByte_data();
    void analogAlarmReplyCustomTextsByte();
    void digitalTriggersWriteAndReadBack();
    void digitalTriggersWriteRefusesBadDelay();
    void digitalTriggersReplyFlags_data();
    void digitalTriggersReplyFlags();
    void readAllTextsFillsBothWindows_data();
    void readAllTextsFillsBothWindows();
    void readAlarmTextsOnly();
    void chainWithWrongIndicesChangesNothingButEnds();
    void replyOutsideAChainOnlyFillsItsText();
    void writeBlockOfThreeLetters();
    void writeTakesAtMostThirtyCharacters_data();
    void writeTakesAtMostThirtyCharacters();
    void writeWithAllTextsEmptySendsNothing();
    void silentDeviceStopsTheTextsWithOneMessage();
    void writesStopWhenTheUnitGoesAway();
    void aSecondClickDuringAnSmsWriteIsIgnored();
    void textsOutsideTheDeviceCharacterSetAreRefused();
    void lettersTheUnitCannotKeepAreMarkedWhileTyped();
    void lettersWithReplacementsAreWrittenOnlyWhenAccepted();
    void lengthColouring_data();
    void lengthColouring();
    void noDeviceDoesNothing();
};

// Checks the window built from its form: captions and tooltips, that each member pointer is the
// child found under the same object name, and that the channel-2 column and both gauges start
// hidden, gauge 1 at 0 of 100.
void AlarmiTest::layoutKeepsCaptionsAndHiddenColumn()
{
    Tool tool(false);
    tool.start();
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    QCOMPARE(w->windowTitle(), QStringLiteral("Podešavanje alarmnih parametara"));
    QCOMPARE(w->btnGetDINTrigers->text(), QStringLiteral("Pročitaj "));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edANAlarmMaxVal")), w->edANAlarmMaxVal);
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("SetSMSs")), w->SetSMSs);
    QVERIFY(w->cbCustomANAlarmSMSs->toolTip().startsWith(QStringLiteral("Ukoliko je cekiran")));
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w->sLabel2, w->sEdit3, w->sEdit4, w->sEdit6, w->sCheckBox5,
                                         w->gaSMSGauge1, w->gaSMSGauge2})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QCOMPARE(w->gaSMSGauge1->maximum(), 100);
    QCOMPARE(w->gaSMSGauge1->progress(), 0);
}

void AlarmiTest::analogAlarmWriteBytes_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("alarmOn");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QByteArray>("bytes4to16");

    // Values are big-endian and scaled by 10000: 12.5 becomes 125000 = 0x0001E848 and 2.25 becomes
    // 22500 = 0x57E4, then repeat 15 as two bytes 0x000F, count 3 as one byte, then the alarm and
    // custom-text flags as 01 and 00.
    QTest::newRow("limits 12.5 / 2.25")
        << "12.5"
        << "2.25"
        << "15"
        << "3" << true << false << QByteArray::fromHex("0001E848000057E4000F030100");
    // -3.5 scales to -35000, sent as 32-bit two's complement 0xFFFF7748; repeat 300 is 0x012C and
    // count 255 is FF.
    QTest::newRow("negative minimum, repeat 300")
        << "0"
        << "-3.5"
        << "300"
        << "255" << false << true << QByteArray::fromHex("00000000FFFF7748012CFF0001");
    // 214748.3647 × 10000 = 2147483647 = 0x7FFFFFFF, the largest signed 32-bit value; the minimum
    // is its negation 0x80000001, not 0x80000000, because the allowed range is symmetric.
    QTest::newRow("widest values: repeat 65535, count 255, limits +-214748.3647")
        << "214748.3647"
        << "-214748.3647"
        << "65535"
        << "255" << true << true << QByteArray::fromHex("7FFFFFFF80000001FFFFFF0101");
}

// Fills the four fields and two boxes, clicks write and checks the single S/A report: byte 3
// selects the analog group 'A', bytes 4 to 16 carry the 13 value bytes and bytes 17 to 26 stay
// zero; success shows no dialog.
void AlarmiTest::analogAlarmWriteBytes()
{
    QFETCH(QString, maximum);
    QFETCH(QString, minimum);
    QFETCH(QString, repeat);
    QFETCH(QString, count);
    QFETCH(bool, alarmOn);
    QFETCH(bool, custom);
    QFETCH(QByteArray, bytes4to16);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edANAlarmMaxVal->setText(maximum);
    w->edANAlarmMinVal->setText(minimum);
    w->edANVremePonavljanja->setText(repeat);
    w->edMaxSMSForSendind->setText(count);
    w->cbAN1AlarmOn->setChecked(alarmOn);
    w->cbCustomANAlarmSMSs->setChecked(custom);

    QTest::mouseClick(w->btSetAnalogAlarmSettings, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    // The report reaches the device asynchronously, so the count is polled for up to five seconds
    // instead of read once.
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'A').size(), std::size_t{1}, 5000);
    const Report report = reportsOf(*tool.device, 'S', 'A').front();
    QCOMPARE(report[3], std::uint8_t{'A'});
    QCOMPARE(bytes(report, 4, 16), bytes4to16);
    QCOMPARE(bytes(report, 17, 26), QByteArray(10, '\0'));
    QVERIFY(tool.dialogs.messages.empty());
}

void AlarmiTest::analogAlarmWriteRefused_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    const QString warning = QStringLiteral("warning");
    const QString error = QStringLiteral("error");
    // 10000.4 and 10000.1 both round to 10000, so after scaling the maximum is not above the
    // minimum even though the typed text is.
    QTest::newRow("equal after scaling") << "1.00004"
                                         << "1.00001"
                                         << "1"
                                         << "1" << warning << kMaxNotAboveMin;
    // Both halves go to the even neighbour, 0.
    QTest::newRow("equal after rounding") << "0.00005"
                                          << "-0.00005"
                                          << "0"
                                          << "0" << warning << kMaxNotAboveMin;
    QTest::newRow("minimum above maximum") << "-1"
                                           << "2"
                                           << "1"
                                           << "1" << warning << kMaxNotAboveMin;
    // The conversions come first: a bad field wins over limits in the wrong order.
    QTest::newRow("bad maximum") << "abc"
                                 << "5"
                                 << "1"
                                 << "1" << error << "'abc' is not a valid floating point value";
    QTest::newRow("bad minimum") << "1"
                                 << "5,5"
                                 << "1"
                                 << "1" << error << "'5,5' is not a valid floating point value";
    QTest::newRow("empty repeat") << "1"
                                  << "5"
                                  << ""
                                  << "1" << error << "'''' is not a valid integer value";
    QTest::newRow("decimal count") << "1"
                                   << "5"
                                   << "1"
                                   << "3.0" << error << "''3.0'' is not a valid integer value";
    // Values wider than their field are refused, not sent as their low bits.
    const QString limits = QStringLiteral("u granicama od -214748.3647 do 214748.3647!");
    QTest::newRow("repeat 70000") << "1"
                                  << "0"
                                  << "70000"
                                  << "1" << warning
                                  << "Vreme ponavljanja mora biti u granicama od 0 do 65535!";
    QTest::newRow("count 256") << "1"
                               << "0"
                               << "1"
                               << "256" << warning
                               << "Ukupno SMS-ova mora biti u granicama od 0 do 255!";
    // -1 falls under the same 0 to 255 rule as 256, so a negative count gets the range warning,
    // not a conversion error.
    QTest::newRow("negative count")
        << "1"
        << "0"
        << "1"
        << "-1" << warning << "Ukupno SMS-ova mora biti u granicama od 0 do 255!";
    // 1e309 is beyond what a double holds, yet the row expects the range warning for the maximum,
    // not the conversion error.
    QTest::newRow("maximum 1e309") << "1e309"
                                   << "0"
                                   << "1"
                                   << "1" << warning << "Opseg Maximum mora biti " + limits;
    // -214748.3648 would still fit a signed 32-bit value after scaling (-2147483648), but the
    // allowed range is symmetric and stops at -214748.3647.
    QTest::newRow("minimum just beyond") << "1"
                                         << "-214748.3648"
                                         << "1"
                                         << "1" << warning << "Opseg Minimum mora biti " + limits;
}

// For each refused input the transmit counter must not move, exactly one dialog of the expected
// kind and text appears, and the limit fields keep what was typed.
void AlarmiTest::analogAlarmWriteRefused()
{
    QFETCH(QString, maximum);
    QFETCH(QString, minimum);
    QFETCH(QString, repeat);
    QFETCH(QString, count);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edANAlarmMaxVal->setText(maximum);
    w->edANAlarmMinVal->setText(minimum);
    w->edANVremePonavljanja->setText(repeat);
    w->edMaxSMSForSendind->setText(count);

    // TxCnt is read just before the click, so an unchanged value shows that no frame at all went
    // out for this click.
    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->btSetAnalogAlarmSettings, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, kind);
    QCOMPARE(tool.dialogs.messages.front().text, message);
    QCOMPARE(w->edANAlarmMaxVal->text(), maximum); // the fields stay as typed
    QCOMPARE(w->edANAlarmMinVal->text(), minimum);
}

void AlarmiTest::analogAlarmReadBackInLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("shownMaximum");
    QTest::addColumn<QString>("shownMinimum");

    // The C locale writes a full stop and Serbian a comma; the read-back always shows four
    // decimals, matching the scale of 10000.
    QTest::newRow("full stop") << "C"
                               << "12.5"
                               << "-3.5"
                               << "12.5000"
                               << "-3.5000";
    QTest::newRow("comma") << "sr"
                           << "12,5"
                           << "-3,5"
                           << "12,5000"
                           << "-3,5000";
}

// Writes through the imitation device, clears every field and box, then reads: the values must
// come back from the device formatted in the active locale, which proves a round trip and not
// leftover text.
void AlarmiTest::analogAlarmReadBackInLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, maximum);
    QFETCH(QString, minimum);
    QFETCH(QString, shownMaximum);
    QFETCH(QString, shownMinimum);

    // Built before Tool so the whole exchange runs under the chosen locale; the guard restores the
    // earlier default when the test function returns.
    const LocaleGuard guard(localeNamed(locale));
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edANAlarmMaxVal->setText(maximum);
    w->edANAlarmMinVal->setText(minimum);
    w->edANVremePonavljanja->setText(QStringLiteral("300"));
    w->edMaxSMSForSendind->setText(QStringLiteral("7"));
    w->cbAN1AlarmOn->setChecked(true);
    w->cbCustomANAlarmSMSs->setChecked(true);
    QTest::mouseClick(w->btSetAnalogAlarmSettings, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'A').size(), std::size_t{1}, 5000);
    QVERIFY(tool.dialogs.messages.empty());

    for (QLineEdit* edit :
         {w->edANAlarmMaxVal, w->edANAlarmMinVal, w->edANVremePonavljanja, w->edMaxSMSForSendind})
        edit->clear();
    w->cbAN1AlarmOn->setChecked(false);
    w->cbCustomANAlarmSMSs->setChecked(false);
    QTest::mouseClick(w->btGetAnalogAlarmSettings, Qt::LeftButton);

    // The read is asynchronous; only the first field is polled, and the rest are checked once it
    // has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(w->edANAlarmMaxVal->text(), shownMaximum, 5000);
    QCOMPARE(w->edANAlarmMinVal->text(), shownMinimum);
    QCOMPARE(w->edANVremePonavljanja->text(), QStringLiteral("300"));
    QCOMPARE(w->edMaxSMSForSendind->text(), QStringLiteral("7"));
    QVERIFY(w->cbAN1AlarmOn->isChecked());
    QVERIFY(w->cbCustomANAlarmSMSs->isChecked());
    // The hidden channel-2 column is never filled.
    for (QLineEdit* edit : {w->sEdit3, w->sEdit4, w->sEdit6})
        QVERIFY(edit->text().isEmpty());
}

// byte15 and byte16 are the alarm-on and custom-texts flags of the reply; before is the custom
// box's state before the reply is injected.
void AlarmiTest::analogAlarmReplyCustomTextsByte_data()
{
    QTest::addColumn<int>("byte15");
    QTest::addColumn<int>("byte16");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("alarmOn");
    QTest::addColumn<bool>("custom");

    // Row names describe byte16: 0 clears the box, 1 sets it and 2 leaves whatever was there;
    // byte15 ticks the alarm box for any non-zero value, including 2 and 0xFF.
    QTest::newRow("0 unticks") << 0 << 0 << true << false << false;
    QTest::newRow("1 ticks") << 1 << 1 << false << true << true;
    QTest::newRow("2 leaves ticked") << 2 << 2 << true << true << true;
    QTest::newRow("2 leaves unticked") << 0xFF << 2 << false << true << false;
}

void AlarmiTest::analogAlarmReplyCustomTextsByte()
{
    QFETCH(int, byte15);
    QFETCH(int, byte16);
    QFETCH(bool, before);
    QFETCH(bool, alarmOn);
    QFETCH(bool, custom);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->cbCustomANAlarmSMSs->setChecked(before);

    // Builds a G/A reply for group 'A' with max 0x0001E848 (125000 → 12.5000), min 0xFFFF7748
    // (-35000 → -3.5000), repeat 0x012C (300) and count 0x09 (9), so only the two flag bytes vary
    // between rows.
    Reply reply{};
    reply[0] = 'G';
    reply[1] = 'A';
    reply[3] = 'A';
    const std::array<std::uint8_t, 11> values{0x00, 0x01, 0xE8, 0x48, 0xFF, 0xFF,
                                              0x77, 0x48, 0x01, 0x2C, 0x09};
    std::copy(values.begin(), values.end(), reply.begin() + 4);
    reply[15] = static_cast<std::uint8_t>(byte15);
    reply[16] = static_cast<std::uint8_t>(byte16);
    inject(form, reply);

    QCOMPARE(w->edANAlarmMaxVal->text(), QStringLiteral("12.5000"));
    QCOMPARE(w->edANAlarmMinVal->text(), QStringLiteral("-3.5000"));
    QCOMPARE(w->edANVremePonavljanja->text(), QStringLiteral("300"));
    QCOMPARE(w->edMaxSMSForSendind->text(), QStringLiteral("9"));
    QCOMPARE(w->cbAN1AlarmOn->isChecked(), alarmOn);
    QCOMPARE(w->cbCustomANAlarmSMSs->isChecked(), custom);
}

// Covers the digital-input group both ways: a write refused for DIN2 at 256, an accepted write,
// then a read that must restore the delays and boxes after they are cleared and DIN2 unticked.
void AlarmiTest::digitalTriggersWriteAndReadBack()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->cbDINTr1->setChecked(false);
    w->cbDINTr2->setChecked(true);
    w->cbDINTr3->setChecked(true);
    w->edDebounceDelayDIN1->setText(QStringLiteral("255"));
    w->edDebounceDelayDIN2->setText(QStringLiteral("256"));
    w->edDebounceDelayDIN3->setText(QStringLiteral("7"));

    // 256 would go out as 0: refused, nothing sent.
    const std::uint32_t tx = form->TxCnt;
    QTest::mouseClick(w->btnSetDINTrigers, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, tx);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages.front().text,
             QStringLiteral("Kašnjenje detekcije DIN2 mora biti u granicama od 0 do 255!"));

    w->edDebounceDelayDIN2->setText(QStringLiteral("0"));
    QTest::mouseClick(w->btnSetDINTrigers, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'A').size(), std::size_t{1}, 5000);
    const Report report = reportsOf(*tool.device, 'S', 'A').front();
    // The write frame spells each input out: 'D' (0x44), one byte per input flag (00 01 01 for
    // DIN1 off, DIN2 and DIN3 on), then the delays 255, 0 and 7, and zeros up to byte 26.
    QCOMPARE(bytes(report, 3, 9), QByteArray::fromHex("44000101FF0007"));
    QCOMPARE(bytes(report, 10, 26), QByteArray(17, '\0'));

    for (QLineEdit* edit : {w->edDebounceDelayDIN1, w->edDebounceDelayDIN2, w->edDebounceDelayDIN3})
        edit->clear();
    // Unticking DIN2 before the read makes its box the one that shows the read really set it
    // again.
    w->cbDINTr2->setChecked(false);
    QTest::mouseClick(w->btnGetDINTrigers, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->edDebounceDelayDIN1->text(), QStringLiteral("255"), 5000);
    QCOMPARE(w->edDebounceDelayDIN2->text(), QStringLiteral("0"));
    QCOMPARE(w->edDebounceDelayDIN3->text(), QStringLiteral("7"));
    QVERIFY(!w->cbDINTr1->isChecked());
    QVERIFY(w->cbDINTr2->isChecked());
    QVERIFY(w->cbDINTr3->isChecked());
}

void AlarmiTest::digitalTriggersWriteRefusesBadDelay()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edDebounceDelayDIN1->setText(QStringLiteral("1"));
    w->edDebounceDelayDIN2->setText(QStringLiteral("2"));
    w->edDebounceDelayDIN3->setText(QStringLiteral("x"));

    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->btnSetDINTrigers, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(tool.dialogs.count(QStringLiteral("error"),
                                QStringLiteral("''x'' is not a valid integer value")),
             1);
}

// The reply packs the three flags into one byte, bit 0 for DIN1, bit 1 for DIN2 and bit 2 for
// DIN3: 0x05 is bits 0 and 2, 0x02 is bit 1, and 0xF8 has only bits 3 to 7, so all three boxes end
// unticked.
void AlarmiTest::digitalTriggersReplyFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("din1");
    QTest::addColumn<bool>("din2");
    QTest::addColumn<bool>("din3");

    QTest::newRow("0x05") << 0x05 << true << false << true;
    QTest::newRow("0x02") << 0x02 << false << true << false;
    QTest::newRow("high bits ignored") << 0xF8 << false << false << false;
}

void AlarmiTest::digitalTriggersReplyFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, din1);
    QFETCH(bool, din2);
    QFETCH(bool, din3);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    // Every box starts the other way round.
    w->cbDINTr1->setChecked(!din1);
    w->cbDINTr2->setChecked(!din2);
    w->cbDINTr3->setChecked(!din3);

    // Reply group 'D': flags at byte 4, then the three delays at bytes 5 to 7, chosen as 0, 128
    // and 255 to cover both ends and a byte with its top bit set, which must still show as 128.
    Reply reply{};
    reply[0] = 'G';
    reply[1] = 'A';
    reply[3] = 'D';
    reply[4] = static_cast<std::uint8_t>(flags);
    reply[5] = 0;
    reply[6] = 128;
    reply[7] = 255;
    inject(form, reply);

    QCOMPARE(w->cbDINTr1->isChecked(), din1);
    QCOMPARE(w->cbDINTr2->isChecked(), din2);
    QCOMPARE(w->cbDINTr3->isChecked(), din3);
    QCOMPARE(w->edDebounceDelayDIN1->text(), QStringLiteral("0"));
    QCOMPARE(w->edDebounceDelayDIN2->text(), QStringLiteral("128"));
    QCOMPARE(w->edDebounceDelayDIN3->text(), QStringLiteral("255"));
}

// The analog window is either opened first through the main form's sBitBtn2 or never shown; the
// read must fill its text field either way.
void AlarmiTest::readAllTextsFillsBothWindows_data()
{
    QTest::addColumn<bool>("analogWindowShown");
    QTest::newRow("analog window hidden") << false;
    QTest::newRow("analog window shown") << true;
}

// GetSMSs chains nine requests, indices 0 to 8, each one after the previous answer; gauge 1 shows
// with a maximum of 5 while it runs and is hidden at the end, when both buttons are enabled again.
void AlarmiTest::readAllTextsFillsBothWindows()
{
    QFETCH(bool, analogWindowShown);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    if (analogWindowShown)
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->show();

    QTest::mouseClick(w->GetSMSs, Qt::LeftButton);
    QVERIFY(w->gaSMSGauge1->isVisible());
    QCOMPARE(w->gaSMSGauge1->maximum(), 5);

    QTRY_VERIFY_WITH_TIMEOUT(w->gaSMSGauge1->isHidden(), 5000);
    QVERIFY(w->gaSMSGauge2->isHidden());
    // Over: its buttons are back.
    QVERIFY(w->GetSMSs->isEnabled());
    QVERIFY(w->SetSMSs->isEnabled());
    // Index order of the nine texts: three inputs up, three inputs down, index 6 in the analog
    // settings window, then the alarm maximum and minimum texts.
    const QLineEdit* edits[] = {w->edSMSDIN1_UP,
                                w->edSMSDIN2_UP,
                                w->edSMSDIN3_UP,
                                w->edSMSDIN1_DN,
                                w->edSMSDIN2_DN,
                                w->edSMSDIN3_DN,
                                vms::windows::frmADSettings->edSMSAnalog1,
                                w->edSMSAlarmMax,
                                w->edSMSAlarmMin};
    const char* expected[] = {
        "Ulaz 1 aktiviran",   "Ulaz 2 aktiviran",       "Ulaz 3 aktiviran",
        "Ulaz 1 deaktiviran", "Ulaz 2 deaktiviran",     "Ulaz 3 deaktiviran",
        "Analogni ulaz",      "Alarm: iznad maksimuma", "Alarm: ispod minimuma"};
    for (std::size_t i = 0; i < std::size(edits); ++i)
        QCOMPARE(edits[i]->text(), QString::fromLatin1(expected[i]));
    // Only edSMSAnalog1 belongs to the chain; the second analog text has no index among the nine.
    QVERIFY(vms::windows::frmADSettings->edSMSAnalog2->text().isEmpty());

    // One request per text, in order, and not one more.
    const auto requests = reportsOf(*tool.device, 'G', 'P');
    QCOMPARE(requests.size(), std::size_t{9});
    for (std::size_t i = 0; i < requests.size(); ++i)
        QCOMPARE(requests[i][3], static_cast<std::uint8_t>(i));
    QCOMPARE(w->gaSMSGauge1->progress(), 5); // the last progress, 9, shows as the maximum
}

// btSMSProcitaj reads just the two alarm texts, indices 7 and 8, while gauge 2 shows a maximum of
// 8; the input texts and the analog text stay empty.
void AlarmiTest::readAlarmTextsOnly()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;

    QTest::mouseClick(w->btSMSProcitaj, Qt::LeftButton);
    QVERIFY(!w->gaSMSGauge2->isHidden());
    // The maximum is 8 although only two requests go out, so it is not the number of texts in this
    // batch.
    QCOMPARE(w->gaSMSGauge2->maximum(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(w->gaSMSGauge2->isHidden(), 5000);

    QCOMPARE(w->edSMSAlarmMax->text(), QStringLiteral("Alarm: iznad maksimuma"));
    QCOMPARE(w->edSMSAlarmMin->text(), QStringLiteral("Alarm: ispod minimuma"));
    QVERIFY(w->edSMSDIN1_UP->text().isEmpty());
    QVERIFY(vms::windows::frmADSettings->edSMSAnalog1->text().isEmpty());
    const auto requests = reportsOf(*tool.device, 'G', 'P');
    QCOMPARE(requests.size(), std::size_t{2});
    QCOMPARE(requests[0][3], std::uint8_t{7});
    QCOMPARE(requests[1][3], std::uint8_t{8});
}

// With indexShift 100 on G/P replies only, each answer names an index with no field (100 instead
// of 0, and so on), so nothing is filled, yet the chain still sends all nine requests and
// finishes.
void AlarmiTest::chainWithWrongIndicesChangesNothingButEnds()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    vms::device::Faults shifted;
    shifted.indexShift = 100;
    shifted.onlyFor = vms::device::Code{'G', 'P'};
    tool.device->setFaults(shifted);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSDIN1_UP->setText(QStringLiteral("keep"));
    w->edSMSAlarmMin->setText(QStringLiteral("keep"));

    QTest::mouseClick(w->GetSMSs, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->gaSMSGauge1->isHidden(), 5000);

    // The chain follows its own pointer, not the indices the device sends.
    QCOMPARE(reportsOf(*tool.device, 'G', 'P').size(), std::size_t{9});
    QVERIFY(w->GetSMSs->isEnabled());
    QCOMPARE(w->edSMSDIN1_UP->text(), QStringLiteral("keep"));
    QCOMPARE(w->edSMSAlarmMin->text(), QStringLiteral("keep"));
    QVERIFY(w->edSMSDIN2_UP->text().isEmpty());
}

// A G/P reply with index 4 lands in edSMSDIN2_DN, the fifth field in the index order; the text
// stops at the zero byte at 6, and 0xE9 is read as one Latin-1 character.
void AlarmiTest::replyOutsideAChainOnlyFillsItsText()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;

    Reply reply{};
    reply[0] = 'G';
    reply[1] = 'P';
    reply[3] = 4;
    reply[4] = 0xE9; // é
    reply[5] = 'x';
    const std::uint32_t sent = form->TxCnt;
    inject(form, reply);

    QCOMPARE(w->edSMSDIN2_DN->text(), QStringLiteral("éx"));
    QCOMPARE(form->TxCnt, sent); // no request follows an answer nobody asked for
    QVERIFY(w->gaSMSGauge1->isHidden());
}

// SetSMSs writes only non-empty input texts, here one: bytes 0 to 6 are 00, 'S', 'P', index 3 for
// input 1 down and "abc", and the rest of the text area up to byte 34 is zero.
void AlarmiTest::writeBlockOfThreeLetters()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSDIN1_DN->setText(QStringLiteral("abc"));

    QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(w->gaSMSGauge1->isHidden());
    QVERIFY(harness::waitIdle());
    QVERIFY(tool.dialogs.messages.empty());
    const auto writes = reportsOf(*tool.device, 'S', 'P');
    QCOMPARE(writes.size(), std::size_t{1});
    QCOMPARE(bytes(writes[0], 0, 6), QByteArray::fromHex("00535003616263"));
    QCOMPARE(bytes(writes[0], 7, 34), QByteArray(28, '\0'));
    // Gauge 1 ends at a progress of 6 even though only one of the input texts was sent.
    QCOMPARE(w->gaSMSGauge1->progress(), 6);

    // The device took it: a read brings it back.
    w->edSMSDIN1_DN->clear();
    QTest::mouseClick(w->GetSMSs, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->gaSMSGauge1->isHidden(), 5000);
    QCOMPARE(w->edSMSDIN1_DN->text(), QStringLiteral("abc"));
}

// 30 is the longest text the write accepts; 31 must be refused whole, not cut.
void AlarmiTest::writeTakesAtMostThirtyCharacters_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("30 characters") << 30;
    QTest::newRow("31 characters") << 31;
}

// The text is the alphabet repeated (A to Z, then A to D for 30), so each byte position can be
// checked; the minimum gets a short text so the write has a second frame.
void AlarmiTest::writeTakesAtMostThirtyCharacters()
{
    QFETCH(int, length);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'A' + i % 26));
    w->edSMSAlarmMax->setText(text);
    w->edSMSAlarmMin->setText(QStringLiteral("dole"));

    QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(w->gaSMSGauge2->isHidden());
    const auto writes = reportsOf(*tool.device, 'S', 'P');
    if (length > 30) {
        // Cut, the unit would send a text nobody wrote: refused, nothing sent.
        QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
        QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
        QCOMPARE(
            tool.dialogs.messages.front().text,
            QStringLiteral("SMS za Maximum može imati najviše 30 znakova. Poruke nisu upisane."));
        QVERIFY(writes.empty());
        return;
    }
    QCOMPARE(w->gaSMSGauge2->maximum(), 3);
    QVERIFY(tool.dialogs.messages.empty());
    QCOMPARE(writes.size(), std::size_t{2});
    QCOMPARE(writes[0][3], std::uint8_t{7});
    // The index-7 frame carries the 30 characters in bytes 4 to 33 and a zero at byte 34, so even
    // a full-length text ends with a terminator.
    QCOMPARE(bytes(writes[0], 4, 33), text.toLatin1());
    QCOMPARE(writes[0][34], std::uint8_t{0});
}

// With every text empty the click sends nothing, shows no dialog and leaves the gauge hidden.
void AlarmiTest::writeWithAllTextsEmptySendsNothing()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;

    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QCOMPARE(form->TxCnt, sent);
    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(w->gaSMSGauge1->isHidden());
    QVERIFY(harness::waitIdle());
}

void AlarmiTest::silentReadsEndWithOneMessage()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    form->cbGetStatusAuto->setChecked(false);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edANAlarmMaxVal->setText(QStringLiteral("12"));
    for (QLineEdit* edit : {w->edSMSDIN1_UP, w->edSMSDIN2_UP, w->edSMSDIN3_UP, w->edSMSDIN1_DN,
                            w->edSMSDIN2_DN, w->edSMSDIN3_DN, w->edSMSAlarmMax, w->edSMSAlarmMin})
        edit->setText(QStringLiteral("stari"));
    // silent has no onlyFor, so every request, of any code, goes unanswered while it is set.
    vms::device::Faults silent;
    silent.silent = true;

    // A single read: the button rests while it waits, and the fields show
    // that they were not read.
    tool.device->setFaults(silent);
    w->btGetAnalogAlarmSettingsClick();
    QVERIFY(!w->btGetAnalogAlarmSettings->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tool.dialogs.messages.size()), 1, 5000);
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Nema odgovora iz uređaja: podešavanja nisu pročitana."));
    // The button is enabled again only after the timeout message, and the maximum field is emptied
    // with the placeholder "nije pročitano" instead of keeping the old "12".
    QVERIFY(w->btGetAnalogAlarmSettings->isEnabled());
    // Not an old value that looks read.
    QCOMPARE(w->edANAlarmMaxVal->text(), QString());
    QCOMPARE(w->edANAlarmMaxVal->placeholderText(), QStringLiteral("nije pročitano"));

    // The chain of texts: answered up to a point, then silent.
    tool.device->setFaults({});
    tool.dialogs.messages.clear();
    int texts = 0;
    // Counts decoded SMS texts and silences the device right after the third, so the chain breaks
    // partway; read is taken after the message, and the message must name that count.
    QObject::connect(form, &TMainForm::replyDecoded, w, [&](const vms::link::Reply& reply) {
        if (std::holds_alternative<vms::link::SmsText>(reply) && ++texts == 3)
            tool.device->setFaults(silent);
    });
    w->GetSMSsClick();
    QVERIFY(!w->SetSMSs->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tool.dialogs.messages.size()), 1, 5000);
    const int read = texts;
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Nema odgovora iz uređaja: pročitano %1 od 9 poruka.").arg(read));
    QVERIFY(w->gaSMSGauge1->isHidden());
    QVERIFY(w->SetSMSs->isEnabled());
    QVERIFY(w->GetSMSs->isEnabled());
    const QList<QLineEdit*> order = {w->edSMSDIN1_UP,
                                     w->edSMSDIN2_UP,
                                     w->edSMSDIN3_UP,
                                     w->edSMSDIN1_DN,
                                     w->edSMSDIN2_DN,
                                     w->edSMSDIN3_DN,
                                     vms::windows::frmADSettings->edSMSAnalog1,
                                     w->edSMSAlarmMax,
                                     w->edSMSAlarmMin};
    // Fields read before the break stay enabled; those after it are disabled and emptied, so an
    // old text is never mistaken for a read one.
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(order[i]->isEnabled(), i < read);
        if (i >= read)
            QVERIFY(order[i]->text().isEmpty());
    }
    // Waits well past the reply timeout to show no second message follows for the same broken
    // chain.
    QTest::qWait(2500);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
}

// For each write button the device ignores only S/P frames, so the first text waits unanswered,
// and the unit is unplugged 200 ms after the timer is set; one message must account for every
// text.
void AlarmiTest::writesStopWhenTheUnitGoesAway()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    for (QLineEdit* edit : {w->edSMSDIN1_UP, w->edSMSDIN2_UP, w->edSMSDIN3_UP, w->edSMSDIN1_DN,
                            w->edSMSDIN2_DN, w->edSMSDIN3_DN})
        edit->setText(QStringLiteral("tekst"));
    w->edSMSAlarmMax->setText(QStringLiteral("gore"));
    w->edSMSAlarmMin->setText(QStringLiteral("dole"));
    vms::device::Faults silent;
    silent.silent = true;
    silent.onlyFor = vms::device::Code{'S', 'P'};
    tool.device->setFaults(silent);

    // Unplugged while the first text waits: one message for it, nothing more.
    for (QPushButton* button : {w->SetSMSs, w->btSMSUpisi}) {
        tool.device->clearLog();
        tool.dialogs.messages.clear();
        // The first pass leaves the unit unplugged, so the second pass plugs it back in and waits
        // until the form sees it again before clicking.
        if (form->CurrentDevice() == nullptr) {
            tool.deviceId = tool.bus.plug(harness::veltranoProfile(tool.device));
            QTRY_VERIFY_WITH_TIMEOUT(form->CurrentDevice() != nullptr, 5000);
        }
        const std::string id = tool.deviceId;
        // id is captured by value, so the timer unplugs the unit that was present when it was
        // scheduled, whatever deviceId later holds.
        QTimer::singleShot(200, [&tool, id] { tool.bus.unplug(id); });
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 1000);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(harness::waitIdle());
        QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
        const QString& told = tool.dialogs.messages[0].text;
        // Only the message's sections are compared, not the exact lists of unconfirmed and unsent
        // texts.
        QVERIFY2(told.startsWith(QStringLiteral("Uređaj nije prisutan.\nUpisano: ništa.\nPoslato, "
                                                "nije potvrđeno: ")) &&
                     told.contains(QStringLiteral("\nNije poslato: ")),
                 qPrintable(told));
        // Only the first text was sent; the unplug stops the rest of the batch.
        QCOMPARE(reportsOf(*tool.device, 'S', 'P').size(), std::size_t{1});
    }
    QVERIFY(w->gaSMSGauge1->isHidden());
    QVERIFY(w->gaSMSGauge2->isHidden());
}

// A 300 ms latency keeps the first write in flight when the timer fires at 100 ms and clicks all
// three write buttons.
void AlarmiTest::aSecondClickDuringAnSmsWriteIsIgnored()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSDIN1_UP->setText(QStringLiteral("prvi"));
    w->edSMSDIN2_UP->setText(QStringLiteral("drugi"));
    w->edSMSAlarmMax->setText(QStringLiteral("gore"));
    vms::windows::frmADSettings->edSMSAnalog1->setText(QStringLiteral("analog"));
    tool.device->setLatency(std::chrono::milliseconds(300));
    tool.device->clearLog();

    // Clicked again, and the other two writes clicked, while the first waits:
    // this window's own are ignored, the analog window's waits its turn.
    QTimer::singleShot(100, [w] {
        QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
        QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
        QTest::mouseClick(vms::windows::frmADSettings->sBitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
    QTest::qWait(150);
    QVERIFY(harness::waitIdle());
    const auto written = reportsOf(*tool.device, 'S', 'P');
    // Writes 0 and 1 are the two input texts from the first click; 6 is the analog window's text,
    // held until the batch finished; this window's second click and btSMSUpisi add nothing.
    QCOMPARE(written.size(), std::size_t{3});
    QCOMPARE(written[0][3], std::uint8_t{0});
    QCOMPARE(written[1][3], std::uint8_t{1});
    QCOMPARE(written[2][3], std::uint8_t{6});
    QVERIFY(tool.dialogs.messages.empty());

    // Once it is over, the others work again.
    QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(reportsOf(*tool.device, 'S', 'P').size(), std::size_t{4});
}

void AlarmiTest::silentDeviceStopsTheTextsWithOneMessage()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    vms::device::Faults silent;
    silent.silent = true;
    silent.onlyFor = vms::device::Code{'S', 'P'};
    tool.device->setFaults(silent);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSAlarmMax->setText(QStringLiteral("gore"));
    w->edSMSAlarmMin->setText(QStringLiteral("dole"));

    QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    // The batch stops at the first text: one message says what happened.
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    // The message sorts texts into written, sent but unconfirmed, and not sent; with the first one
    // unanswered, the maximum is unconfirmed and the minimum never sent.
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Nema odgovora iz uređaja.\nUpisano: ništa.\nPoslato, nije potvrđeno: "
                            "SMS za Maximum.\nNije poslato: SMS za Minimum."));
    QVERIFY(w->gaSMSGauge2->isHidden());
    // The extra wait shows the second text is not sent late either.
    QTest::qWait(300);
    QCOMPARE(reportsOf(*tool.device, 'S', 'P').size(), std::size_t{1});
}

// A letter with no one-byte form and no replacement refuses the whole batch, naming the text and
// the letter, and nothing goes out.
void AlarmiTest::textsOutsideTheDeviceCharacterSetAreRefused()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSDIN1_UP->setText(QStringLiteral("Otvorena vrata"));
    // € would travel as its low byte 0xAC, and it has no usual replacement.
    w->edSMSDIN3_DN->setText(QStringLiteral("Ulaz 2 €"));

    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages.front().text,
             QStringLiteral("SMS poruka „Ulaz 2 €” sadrži znak „€” koji uređaj ne "
                            "podržava. Poruke nisu upisane."));
    QVERIFY(w->gaSMSGauge1->isHidden());

    // Latin-1 letters fit in one byte each and go out as they are.
    w->edSMSDIN3_DN->setText(QStringLiteral("café"));
    QTest::mouseClick(w->SetSMSs, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    const auto writes = reportsOf(*tool.device, 'S', 'P');
    QCOMPARE(writes.size(), std::size_t{2});
    // Bytes 3 to 8 are index 5 (input 3 down), "caf", é as 0xE9 and the terminator; the dialog
    // count is still 1 because the earlier refusal was not cleared and no new dialog appeared.
    QCOMPARE(bytes(writes[1], 3, 8), QByteArray::fromHex("05636166E900"));
}

// In two different text fields, a letter the unit cannot keep turns the text red and names the
// letter in the tooltip; deleting back to letters it keeps restores the plain colour and clears
// the tooltip.
void AlarmiTest::lettersTheUnitCannotKeepAreMarkedWhileTyped()
{
    Tool tool(false);
    tool.start();
    for (QLineEdit* field :
         {vms::windows::frmAlarmi->edSMSDIN2_DN, vms::windows::frmAlarmi->edSMSAlarmMin}) {
        const QColor plain = textColour(field);
        field->insert(QStringLiteral("Pumpa uključ")); // as typed: keyClicks knows only ASCII
        QCOMPARE(textColour(field), QColor(255, 0, 0));
        QCOMPARE(field->toolTip(), QStringLiteral("Slovo „č” uređaj ne može da sačuva."));
        // Two backspaces remove "č" and the "u" before it, leaving only letters the unit keeps.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(textColour(field), plain);
        QVERIFY(field->toolTip().isEmpty());
        // A character beyond U+FFFF is named whole.
        field->setText(QStringLiteral("Alarm \U0001F525"));
        QCOMPARE(field->toolTip(), QStringLiteral("Slovo „\U0001F525” uređaj ne može da sačuva."));
    }
}

// Letters that have a replacement (č → c, Đ → Dj) ask for confirmation; the first click has no
// prepared answer, and the write is dropped with the fields unchanged.
void AlarmiTest::lettersWithReplacementsAreWrittenOnlyWhenAccepted()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    w->edSMSAlarmMax->setText(QStringLiteral("Visok nivo"));
    w->edSMSAlarmMin->setText(QStringLiteral("Nizak nivo, uključi pumpu Đ"));

    // No: the fields stay as typed and nothing is sent.
    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("confirm"));
    QCOMPARE(tool.dialogs.messages.front().text,
             QStringLiteral("Uređaj ne može da sačuva neka slova. Upisati ovako?\n\nSMS za "
                            "Minimum: „Nizak nivo, uključi pumpu Đ” → „Nizak nivo, ukljuci pumpu "
                            "Dj”"));
    QCOMPARE(w->edSMSAlarmMin->text(), QStringLiteral("Nizak nivo, uključi pumpu Đ"));

    // Yes: the field shows what the unit keeps, and that is what is written.
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(w->btSMSUpisi, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    // With yes, the replaced text is put back into the field before sending, so field and device
    // hold the same text.
    QCOMPARE(w->edSMSAlarmMin->text(), QStringLiteral("Nizak nivo, ukljuci pumpu Dj"));
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'P').size(), std::size_t{2}, 5000);
    const auto writes = reportsOf(*tool.device, 'S', 'P');
    // The index-8 frame: the replaced 28-character text between the index byte and the terminator,
    // 30 bytes from 3 to 32; writes[0] is the unchanged maximum text.
    QCOMPARE(bytes(writes[1], 3, 32),
             QByteArray(1, '\x08') + "Nizak nivo, ukljuci pumpu Dj" + QByteArray(1, '\0'));
}

// The six input texts are coloured by length; the alarm maximum field is not, though its write
// still refuses more than 30 characters.
void AlarmiTest::lengthColouring_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("coloured");

    for (const char* name : {"edSMSDIN1_UP", "edSMSDIN2_UP", "edSMSDIN3_UP", "edSMSDIN1_DN",
                             "edSMSDIN2_DN", "edSMSDIN3_DN"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("edSMSAlarmMax has no colouring") << QStringLiteral("edSMSAlarmMax") << false;
}

// Typing 30 characters leaves black text, the 31st turns it red without cutting anything, and
// removing it brings black back; an uncoloured field keeps its starting colour throughout.
void AlarmiTest::lengthColouring()
{
    QFETCH(QString, edit);
    QFETCH(bool, coloured);

    Tool tool(false);
    tool.start();
    auto* field = vms::windows::frmAlarmi->findChild<QLineEdit*>(edit);
    QVERIFY(field != nullptr);
    vms::windows::frmAlarmi->show();
    const QColor initial = textColour(field);

    QTest::keyClicks(field, QString(30, QLatin1Char('x')));
    QCOMPARE(textColour(field), coloured ? QColor(0, 0, 0) : initial);
    QTest::keyClick(field, Qt::Key_Y);
    QCOMPARE(field->text().size(), qsizetype{31}); // nothing is cut while editing
    QCOMPARE(textColour(field), coloured ? QColor(255, 0, 0) : initial);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(textColour(field), coloured ? QColor(0, 0, 0) : initial);
}

// With no device, every one of the eight buttons does nothing: no dialog even for fields that
// would fail conversion, no gauge shown, and TxCnt stays 0.
void AlarmiTest::noDeviceDoesNothing()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    TfrmAlarmi* w = vms::windows::frmAlarmi;
    // Fields that would fail conversion: with no device nothing gets that far.
    w->edANAlarmMaxVal->setText(QStringLiteral("x"));
    w->edDebounceDelayDIN1->setText(QStringLiteral("x"));
    w->edSMSDIN1_UP->setText(QStringLiteral("tekst"));
    w->edSMSAlarmMax->setText(QStringLiteral("tekst"));

    for (QPushButton* button :
         {w->btGetAnalogAlarmSettings, w->btSetAnalogAlarmSettings, w->btnGetDINTrigers,
          w->btnSetDINTrigers, w->GetSMSs, w->SetSMSs, w->btSMSProcitaj, w->btSMSUpisi})
        QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(w->gaSMSGauge1->isHidden());
    QVERIFY(w->gaSMSGauge2->isHidden());
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, std::uint32_t{0});
}

QTEST_MAIN(AlarmiTest)
#include "AlarmiTest.moc"
