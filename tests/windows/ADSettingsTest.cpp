// The analog input window on the virtual bus with the imitation device:
// coefficients read and written, the two-point calibration, and the analog
// input's SMS text.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/widgets/Gauge.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

using harness::bytes;
using harness::countCode;
using harness::Report;
using harness::reportsOf;
using harness::Tool;
using vms::windows::TfrmADSettings;
using vms::windows::TMainForm;

namespace
{

// Sets a process-wide default locale for one scope and puts the previous one back on destruction,
// so a test that switches to a comma locale cannot leak it into later tests.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    // Default-constructed from the default locale that was in force before the constructor body
    // calls setDefault, because members are initialised first; that order is what lets the
    // destructor restore the old default.
    QLocale m_saved;
};

// Fills the six coefficient edits in the order K1, N1, K2, N2, offset 1, offset 2;
// QStringList::value gives an empty string past the end, so a short or empty list clears the
// remaining edits, as the call with {} in readShowsCoefficientsInLocale does.
void setCoefficients(TfrmADSettings* w, const QStringList& texts)
{
    const std::array edits{w->edKoefKCh1, w->edKoefNCh1,       w->edKoefKCh2,
                           w->edKoefNCh2, w->edADRawOffsetCh1, w->edADRawOffsetCh2};
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(texts.value(static_cast<qsizetype>(i)));
}

} // namespace

class ADSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the C locale for every test so numbers are parsed and shown with a full stop; only
    // readShowsCoefficientsInLocale changes it, through LocaleGuard.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void layoutShowsChannelOneOnly();
    void writeBytes_data();
    void writeBytes();
    void writeStopsAtFirstBadField_data();
    void writeStopsAtFirstBadField();
    void writeRefusesValuesTheUnitCannotHold_data();
    void writeRefusesValuesTheUnitCannotHold();
    void hiddenChannelTwoBlocksWriteUntilRead();
    void readShowsCoefficientsInLocale_data();
    void readShowsCoefficientsInLocale();
    void captureTakesLatestRawReading();
    void calculate_data();
    void calculate();
    void readTextSixOnly();
    void readTextSixOnlyAfterAStalledChain();
    void writeTextSixEndsInAWord();
    void noDeviceSendsNothingButCalibrates();
};

void ADSettingsTest::layoutShowsChannelOneOnly()
{
    // false starts the tool without a device, which is enough to inspect the layout.
    Tool tool(false);
    tool.start();
    TfrmADSettings* w = vms::windows::frmADSettings;
    QCOMPARE(w->windowTitle(), QStringLiteral("AD Podešavanja"));
    QCOMPARE(w->btADCalcKN->text(), QStringLiteral("Izračunaj parametre"));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edKoefKCh1")), w->edKoefKCh1);
    // Every channel 2 control, including the second analog SMS text, must start hidden; the object
    // name in the failure message tells which widget broke the rule.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w->sLabel4, w->cbUseVoltageOUTCH2, w->sLabel9, w->edADRawOffsetCh2, w->sLabel5,
             w->edKoefKCh2, w->sLabel6, w->edKoefNCh2, w->edSMSAnalog2})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    for (QWidget* shown : std::initializer_list<QWidget*>{w->edKoefKCh1, w->btADZerro, w->sLabel10,
                                                          w->edSMSAnalog1, w->sBitBtn2})
        QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
}

// Each row gives the six edit texts, the two voltage-output boxes and the expected bytes 4 to 26
// of the single S K report: four 32-bit big-endian coefficients scaled by 10000, two 16-bit
// offsets, a byte for each box and a trailing zero byte.
void ADSettingsTest::writeBytes_data()
{
    QTest::addColumn<QStringList>("fields"); // K1 N1 K2 N2 offset1 offset2
    QTest::addColumn<bool>("voltage1");
    QTest::addColumn<bool>("voltage2");
    QTest::addColumn<QByteArray>("bytes4to26");

    // 1.5 becomes 15000 (00003A98), -2 becomes -20000 (FFFFB1E0), K2 1 becomes 10000 (00002710)
    // and -512 becomes FE00; the checked first box gives 01.
    QTest::newRow("K1 1.5, N1 -2, offset -512")
        << QStringList{"1.5", "-2", "1", "0", "-512", "0"} << true << false
        << QByteArray::fromHex("00003A98FFFFB1E00000271000000000FE000000010000");
    // 0.02442… times 10000 gives 244 (000000F4), 0.00005 goes to 0 and -0.00015 to -2, 214748.3647
    // is the largest value, 7FFFFFFF, and -32768 and -1 are the 16-bit ends 8000 and FFFF.
    QTest::newRow("computed K to four places, widest values")
        << QStringList{"0.0244200244200244", "0.00005", "-0.00015", "214748.3647", "-32768", "-1"}
        << false << true << QByteArray::fromHex("000000F400000000FFFFFFFE7FFFFFFF8000FFFF000100");
}

void ADSettingsTest::writeBytes()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, voltage1);
    QFETCH(bool, voltage2);
    QFETCH(QByteArray, bytes4to26);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    setCoefficients(w, fields);
    w->cbUseVoltageOUTCH1->setChecked(voltage1);
    w->cbUseVoltageOUTCH2->setChecked(voltage2);

    // waitIdle lets the click's work finish before the device's received S K reports are counted;
    // exactly one must arrive within five seconds.
    QTest::mouseClick(w->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'K').size(), std::size_t{1}, 5000);
    const Report report = reportsOf(*tool.device, 'S', 'K').front();
    // Byte 3 of the report must be 'A', and a successful write leaves no dialog behind.
    QCOMPARE(report[3], std::uint8_t{'A'});
    QCOMPARE(bytes(report, 4, 26), bytes4to26);
    QVERIFY(tool.dialogs.messages.empty());
}

// Rows hold bad fields and the error text for the first one in K1, N1, K2, N2, offset 1, offset 2
// order; later bad fields, such as the 'x' offset in the first row, are never reached.
void ADSettingsTest::writeStopsAtFirstBadField_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");

    QTest::newRow("K1 before the offsets")
        << QStringList{"k", "0", "1", "0", "x", "0"} << "'k' is not a valid floating point value";
    // Under the C locale set in initTestCase a decimal comma does not parse, so '0,5' fails.
    QTest::newRow("N2 with a comma") << QStringList{"1", "0", "1", "0,5", "x", "0"}
                                     << "'0,5' is not a valid floating point value";
    // Offsets are parsed as integers, so "1.5" fails there although it would pass as a
    // coefficient, and it is reported ahead of the bad second offset "y".
    QTest::newRow("offset 1 with decimals")
        << QStringList{"1", "0", "1", "0", "1.5", "y"} << "''1.5'' is not a valid integer value";
    // 4294967296 is 2^32, too wide to convert at all, so it draws a conversion error rather than
    // the range warning of the next test.
    QTest::newRow("offset 2 beyond 32 bits") << QStringList{"1", "0", "1", "0", "1", "4294967296"}
                                             << "''4294967296'' is not a valid integer value";
}

void ADSettingsTest::writeStopsAtFirstBadField()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    setCoefficients(w, fields);

    // TxCnt is sampled before the click; finding it unchanged afterwards proves validation stopped
    // the write before anything reached the bus.
    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("error"));
    QCOMPARE(tool.dialogs.messages.front().text, message);
}

// Values that convert but do not fit the report are refused with a warning naming the field:
// coefficients must stay within ±214748.3647, which times 10000 is the signed 32-bit limit
// 2147483647, and offsets within the 16-bit range.
void ADSettingsTest::writeRefusesValuesTheUnitCannotHold_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    const QString limits = QStringLiteral(" mora biti u granicama od -214748.3647 do 214748.3647!");
    // 214748.3648 is the smallest four-decimal value past the limit.
    QTest::newRow("K 214748.3648")
        << QStringList{"214748.3648", "0", "1", "0", "0", "0"} << "Koeficijent K" + limits;
    // -1e309 converts yet lies far below the limit, so it draws the same range warning, not a
    // conversion error.
    QTest::newRow("N -1e309") << QStringList{"1", "-1e309", "1", "0", "0", "0"}
                              << "Koeficijent N" + limits;
    // The first offset's message has no channel suffix; the second's adds "(kanal 2)".
    QTest::newRow("offset 40000") << QStringList{"1", "0", "1", "0", "40000", "0"}
                                  << "AD Offset mora biti u granicama od -32768 do 32767!";
    QTest::newRow("offset 2 -32769")
        << QStringList{"1", "0", "1", "0", "0", "-32769"}
        << "AD Offset (kanal 2) mora biti u granicama od -32768 do 32767!";
}

void ADSettingsTest::writeRefusesValuesTheUnitCannotHold()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);

    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    setCoefficients(vms::windows::frmADSettings, fields);
    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(vms::windows::frmADSettings->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    // As with conversion errors, nothing is sent and exactly one message, here a warning, is
    // shown.
    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages.front().text, message);
}

// Channel 2 edits are hidden but still parsed on write; after start-up they are empty, so the
// first write fails on K2, and only a read fills them with values that can be sent back.
void ADSettingsTest::hiddenChannelTwoBlocksWriteUntilRead()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    // Only channel 1 is filled; the hidden K2 stays empty, so the write stops on it with the
    // empty-text conversion error.
    w->edKoefKCh1->setText(QStringLiteral("2"));
    w->edKoefNCh1->setText(QStringLiteral("0"));
    w->edADRawOffsetCh1->setText(QStringLiteral("0"));

    QTest::mouseClick(w->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(tool.dialogs.count(QStringLiteral("error"),
                                QStringLiteral("'' is not a valid floating point value")),
             1);

    // A read fills channel 2 (K2 1.0 in the device), which then goes back as read.
    QTest::mouseClick(w->btGetKoef, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->edKoefKCh2->text(), QStringLiteral("1.0000"), 5000);
    // The read overwrote K1 with the device's value, so it is set to 2 again before writing.
    w->edKoefKCh1->setText(QStringLiteral("2"));
    QTest::mouseClick(w->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'K').size(), std::size_t{1}, 5000);
    const Report report = reportsOf(*tool.device, 'S', 'K').front();
    // K1 2 times 10000 is 20000, 00004E20; bytes 12 to 19 carry K2 10000 and N2 0 as the read left
    // them, and the message count still being one shows the second write raised nothing.
    QCOMPARE(bytes(report, 4, 7), QByteArray::fromHex("00004E20"));
    QCOMPARE(bytes(report, 12, 19), QByteArray::fromHex("0000271000000000"));
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
}

// Rows pick the locale and the texts the read must show for K1 and N1 under it, with four decimals
// and that locale's separator.
void ADSettingsTest::readShowsCoefficientsInLocale_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("k1");
    QTest::addColumn<QString>("n1");

    QTest::newRow("full stop") << false << "0.0244"
                               << "-2.0000";
    QTest::newRow("comma") << true << "0,0244"
                           << "-2,0000";
}

void ADSettingsTest::readShowsCoefficientsInLocale()
{
    QFETCH(bool, comma);
    QFETCH(QString, k1);
    QFETCH(QString, n1);

    // German uses a decimal comma; the guard restores the C locale when the test returns, even
    // when a check fails early.
    const LocaleGuard guard(comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    // K as the calibration computes it; the device keeps four decimals.
    setCoefficients(
        w, {comma ? "0,0244200244200244" : "0.0244200244200244", "-2", "1", "0", "-100", "7"});
    w->cbUseVoltageOUTCH1->setChecked(false);
    w->cbUseVoltageOUTCH2->setChecked(true);
    QTest::mouseClick(w->btSetKoef, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'S', 'K').size(), std::size_t{1}, 5000);
    QVERIFY(tool.dialogs.messages.empty());

    // Clearing every edit and swapping both boxes means every value checked afterwards must come
    // from the read, not from what was typed.
    setCoefficients(w, {});
    w->cbUseVoltageOUTCH2->setChecked(false);
    w->cbUseVoltageOUTCH1->setChecked(true);
    QTest::mouseClick(w->btGetKoef, Qt::LeftButton);

    // K1 comes back as 0.0244 since the device holds 244, and K2 shows its 1.0000 with the same
    // locale's separator.
    QTRY_COMPARE_WITH_TIMEOUT(w->edKoefKCh1->text(), k1, 5000);
    QCOMPARE(w->edKoefNCh1->text(), n1);
    QCOMPARE(w->edKoefKCh2->text(), comma ? QStringLiteral("1,0000") : QStringLiteral("1.0000"));
    QCOMPARE(w->edADRawOffsetCh1->text(), QStringLiteral("-100"));
    QCOMPARE(w->edADRawOffsetCh2->text(), QStringLiteral("7"));
    QVERIFY(!w->cbUseVoltageOUTCH1->isChecked());
    QVERIFY(w->cbUseVoltageOUTCH2->isChecked());
}

// The zero and full-scale buttons copy the raw channel 1 reading of the latest status into their
// edits.
void ADSettingsTest::captureTakesLatestRawReading()
{
    {
        // No status has come: the reading is still 0.
        Tool tool(false);
        tool.start();
        // Without a device no status exists, so the zero capture shows 0.
        QTest::mouseClick(vms::windows::frmADSettings->btADZerro, Qt::LeftButton);
        QCOMPARE(vms::windows::frmADSettings->edADZerro->text(), QStringLiteral("0"));
    }
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    const auto raw1 = [form] {
        const auto& status = form->Session().lastStatus();
        return status ? status->raw1 : 0;
    };
    // Waits for a real status with a non-zero raw reading so the capture below can be told apart
    // from the start-up 0.
    QTRY_VERIFY_WITH_TIMEOUT(raw1() != 0, 5000);
    TfrmADSettings* w = vms::windows::frmADSettings;
    // The typed text must be replaced, not kept.
    w->edADZerro->setText(QStringLiteral("typed"));
    // Automatic status polling is turned off and 300 ms allowed to pass so no new status changes
    // raw1 between the click and the comparison.
    form->cbGetStatusAuto->setChecked(false);
    QTest::qWait(300);
    QTest::mouseClick(w->btADZerro, Qt::LeftButton);
    QCOMPARE(w->edADZerro->text(), QString::number(raw1()));
    // A copy of the last status with raw1 at 65535, the largest 16-bit value, is emitted as if
    // applied; the full-scale capture must take it.
    vms::link::StatusReport highest = *form->Session().lastStatus();
    highest.raw1 = 65535;
    emit form->Session().statusApplied(highest);
    QTest::mouseClick(w->btADFullscale, Qt::LeftButton);
    QCOMPARE(w->edADFullScale->text(), QStringLiteral("65535"));
}

// Rows feed the zero capture, full-scale capture and value at full scale, then give the expected K
// and offset edits; in every row K is value / (full scale - zero) to at most three decimals and
// the offset is the negated zero.
void ADSettingsTest::calculate_data()
{
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("fullScale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("k");      // "keep": the edit keeps its text
    QTest::addColumn<QString>("offset"); // likewise
    QTest::addColumn<QString>("error");  // empty: no message

    // 39 / (4000 - 100) = 39 / 3900 = 0.01, and the offset is -100.
    QTest::newRow("100 / 4000 / 39") << "100"
                                     << "4000"
                                     << "39"
                                     << "0.01"
                                     << "-100"
                                     << "";
    // K as it will be written: rounded to the three decimals the note gives.
    QTest::newRow("0.02442… shown as 0.024") << "0"
                                             << "4095"
                                             << "100"
                                             << "0.024"
                                             << "0"
                                             << "";
    // 2 / 3 = 0.6667 becomes 0.667.
    QTest::newRow("2/3 rounds up") << "0"
                                   << "3"
                                   << "2"
                                   << "0.667"
                                   << "0"
                                   << "";
    // Zero 3 and full scale 0 give 2 / (0 - 3) = -0.6667, shown as -0.667, with offset -3.
    QTest::newRow("-2/3 rounds down") << "3"
                                      << "0"
                                      << "2"
                                      << "-0.667"
                                      << "-3"
                                      << "";
    // 200 / 3 = 66.6667 keeps all of 66 plus three decimals.
    QTest::newRow("200/3 keeps its whole part") << "0"
                                                << "3"
                                                << "200"
                                                << "66.667"
                                                << "0"
                                                << "";
    // 1 / 4095 ≈ 0.000244 rounds away entirely and is shown as plain "0".
    QTest::newRow("below half a thousandth") << "0"
                                             << "4095"
                                             << "1"
                                             << "0"
                                             << "0"
                                             << "";
    // A full scale below zero is allowed: 39 / (100 - 4000) = -0.01, offset -4000.
    QTest::newRow("full scale below zero") << "4000"
                                           << "100"
                                           << "39"
                                           << "-0.01"
                                           << "-4000"
                                           << "";
    // 0 / -3900 is shown as "0", without a minus sign.
    QTest::newRow("value 0 over a falling span") << "4000"
                                                 << "100"
                                                 << "0"
                                                 << "0"
                                                 << "-4000"
                                                 << "";
    // With equal captures the span is 0, so 39 / 0 raises a division error and neither edit
    // changes.
    QTest::newRow("equal captures") << "2000"
                                    << "2000"
                                    << "39"
                                    << "keep"
                                    << "keep"
                                    << "Floating point division by zero";
    // 0 / 0 raises an invalid-operation error instead of division by zero.
    QTest::newRow("equal captures, value 0") << "2000"
                                             << "2000"
                                             << "0"
                                             << "keep"
                                             << "keep"
                                             << "Invalid floating point operation";
    // K still comes out 40 / 4000 = 0.01, so the zero capture is read as a floating value for the
    // division; the offset needs it as an integer, fails and keeps its text, which also shows K is
    // written before the offset.
    QTest::newRow("zero capture with decimals") << "100.5"
                                                << "4100.5"
                                                << "40"
                                                << "0.01"
                                                << "keep"
                                                << "''100.5'' is not a valid integer value";
    // An empty full scale fails conversion before anything is computed, so both edits keep their
    // text.
    QTest::newRow("bad full scale") << "100"
                                    << ""
                                    << "39"
                                    << "keep"
                                    << "keep"
                                    << "'' is not a valid floating point value";
    // 2147483648 / (0 + 2147483648) = 1, and the offset 2147483648 is one past the signed 32-bit
    // maximum, so negating the lowest zero capture does not wrap.
    QTest::newRow("lowest zero capture") << "-2147483648"
                                         << "0"
                                         << "2147483648"
                                         << "1"
                                         << "2147483648"
                                         << "";
}

void ADSettingsTest::calculate()
{
    QFETCH(QString, zero);
    QFETCH(QString, fullScale);
    QFETCH(QString, value);
    QFETCH(QString, k);
    QFETCH(QString, offset);
    QFETCH(QString, error);

    // The calculation needs no device, so the tool starts without one.
    Tool tool(false);
    tool.start();
    TfrmADSettings* w = vms::windows::frmADSettings;
    w->edADZerro->setText(zero);
    w->edADFullScale->setText(fullScale);
    w->edVrednostPriFS->setText(value);
    // "keep" in K and the offset is what the failing rows expect to remain; N1 is set to "N" to
    // show the calculation never writes N.
    w->edKoefKCh1->setText(QStringLiteral("keep"));
    w->edKoefNCh1->setText(QStringLiteral("N"));
    w->edADRawOffsetCh1->setText(QStringLiteral("keep"));

    QTest::mouseClick(w->btADCalcKN, Qt::LeftButton);

    QCOMPARE(w->edKoefKCh1->text(), k);
    QCOMPARE(w->edADRawOffsetCh1->text(), offset);
    QCOMPARE(w->edKoefNCh1->text(), QStringLiteral("N"));
    // Successful rows must show no dialog; failing rows exactly one error with the given text.
    if (error.isEmpty()) {
        QVERIFY(tool.dialogs.messages.empty());
    } else {
        QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
        QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("error"));
        QCOMPARE(tool.dialogs.messages.front().text, error);
    }
}

// This window's read button asks the device for SMS text 6 alone, while the alarms window's
// GetSMSs reads the whole chain and also fills this window's text.
void ADSettingsTest::readTextSixOnly()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    vms::windows::TfrmAlarmi* alarmi = vms::windows::frmAlarmi;

    // Still at 0 from start-up: the read must not run on into texts 1..8.
    QTest::mouseClick(w->sBitBtn1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->edSMSAnalog1->text(), QStringLiteral("Analogni ulaz"), 5000);
    // One G P request with 6 in byte 3; the alarms window's texts stay empty and its chain button
    // remains usable.
    QCOMPARE(reportsOf(*tool.device, 'G', 'P').size(), std::size_t{1});
    QCOMPARE(reportsOf(*tool.device, 'G', 'P').front()[3], std::uint8_t{6});
    QVERIFY(alarmi->edSMSDIN2_UP->text().isEmpty());
    QVERIFY(alarmi->GetSMSs->isEnabled());

    // A full chain afterwards still reads all nine.
    w->edSMSAnalog1->clear();
    QTest::mouseClick(alarmi->GetSMSs, Qt::LeftButton);
    // The alarms window hides its gauge when the chain ends; the ten G P requests are the earlier
    // one plus nine for the chain, and the cleared analog text is filled again.
    QTRY_VERIFY_WITH_TIMEOUT(alarmi->gaSMSGauge1->isHidden(), 5000);
    QCOMPARE(reportsOf(*tool.device, 'G', 'P').size(), std::size_t{10});
    QCOMPARE(w->edSMSAnalog1->text(), QStringLiteral("Analogni ulaz"));
    QCOMPARE(alarmi->edSMSAlarmMin->text(), QStringLiteral("Alarm: ispod minimuma"));
}

// A chain left waiting on a reply that never came must not resume when the later single text 6
// read gets its answer.
void ADSettingsTest::readTextSixOnlyAfterAStalledChain()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    vms::windows::TfrmAlarmi* alarmi = vms::windows::frmAlarmi;

    // A chain whose first reply never comes.
    vms::device::Faults silent;
    // silent with onlyFor limits the silence to G P requests, so the chain's first request goes
    // out unanswered.
    silent.silent = true;
    silent.onlyFor = vms::device::Code{'G', 'P'};
    tool.device->setFaults(silent);
    QTest::mouseClick(alarmi->GetSMSs, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(reportsOf(*tool.device, 'G', 'P').size(), std::size_t{1}, 5000);
    // After a short wait the faults are cleared, so later requests are answered again.
    QTest::qWait(200);
    tool.device->setFaults({});

    QTest::mouseClick(w->sBitBtn1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->edSMSAnalog1->text(), QStringLiteral("Analogni ulaz"), 5000);
    // The extra wait gives a stalled chain time to continue if it were going to; only two G P
    // requests in all, the last for text 6, plus empty alarm texts and a hidden gauge show it did
    // not.
    QTest::qWait(300);
    const auto requests = reportsOf(*tool.device, 'G', 'P');
    QCOMPARE(requests.size(), std::size_t{2});
    QCOMPARE(requests.back()[3], std::uint8_t{6});
    QVERIFY(alarmi->edSMSAlarmMax->text().isEmpty());
    QVERIFY(alarmi->edSMSAlarmMin->text().isEmpty());
    QVERIFY(alarmi->gaSMSGauge1->isHidden());
}

// Writing text 6 sends one S P report; an unanswered write and an empty text then each produce one
// dialog.
void ADSettingsTest::writeTextSixEndsInAWord()
{
    Tool tool;
    TMainForm* form = tool.startSettled();
    QVERIFY(form != nullptr);
    TfrmADSettings* w = vms::windows::frmADSettings;
    w->edSMSAnalog1->setText(QStringLiteral("Nivo"));

    QTest::mouseClick(w->sBitBtn2, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(harness::waitIdle());
    auto writes = reportsOf(*tool.device, 'S', 'P');
    QCOMPARE(writes.size(), std::size_t{1});
    // Bytes 3 to 8 are the text number 6, the four bytes of "Nivo" and a terminating zero byte.
    QCOMPARE(bytes(writes[0], 3, 8), QByteArray::fromHex("064E69766F00"));

    // Silent device: one message; an empty text is not sent at all.
    vms::device::Faults silent;
    // Only S P requests go unanswered; the warning lists nothing as written and the analog SMS as
    // sent but not confirmed.
    silent.silent = true;
    silent.onlyFor = vms::device::Code{'S', 'P'};
    tool.device->setFaults(silent);
    QTest::mouseClick(w->sBitBtn2, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(tool.dialogs.count(QStringLiteral("warning"),
                                QStringLiteral("Nema odgovora iz uređaja.\nUpisano: ništa.\n"
                                               "Poslato, nije potvrđeno: SMS za analogni ulaz.")),
             1);
    // An empty text is not sent: the unit keeps its own, and the user is told.
    w->edSMSAnalog1->clear();
    // TxCnt unchanged shows the empty text never reached the bus; the second dialog is the notice
    // that the unit keeps its old text.
    const std::uint32_t sent = form->TxCnt;
    QTest::mouseClick(w->sBitBtn2, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(form->TxCnt, sent);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 2);
    QCOMPARE(tool.dialogs.messages.back().text,
             QStringLiteral("Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst za: SMS za "
                            "analogni ulaz."));
}

// Without a device the four read and write buttons neither send nor complain, yet the calibration
// still runs.
void ADSettingsTest::noDeviceSendsNothingButCalibrates()
{
    Tool tool(false);
    TMainForm* form = tool.start();
    TfrmADSettings* w = vms::windows::frmADSettings;
    w->edSMSAnalog1->setText(QStringLiteral("tekst"));

    // Empty fields would fail conversion: with no device nothing gets that far.
    for (QPushButton* button : {w->btGetKoef, w->btSetKoef, w->sBitBtn1, w->sBitBtn2})
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(harness::waitIdle());
    // TxCnt stays 0 for the whole run since nothing was sent.
    QCOMPARE(form->TxCnt, std::uint32_t{0});

    w->edADZerro->setText(QStringLiteral("100"));
    w->edADFullScale->setText(QStringLiteral("4000"));
    w->edVrednostPriFS->setText(QStringLiteral("39"));
    // 39 / (4000 - 100) gives K 0.01 with no device attached.
    QTest::mouseClick(w->btADCalcKN, Qt::LeftButton);
    QCOMPARE(w->edKoefKCh1->text(), QStringLiteral("0.01"));
}

QTEST_MAIN(ADSettingsTest)
#include "ADSettingsTest.moc"
