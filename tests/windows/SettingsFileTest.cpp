// The settings-file window on the virtual bus with the imitation device:
// save, write only what differs, compare, bad files, and an action that is
// cancelled, unplugged or meets a silent unit, while polling goes on and the
// other windows keep their hands off the device.

#include "Harness.h"

#include "windows/CallPhonebook.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/SettingsFile.h"
#include "windows/widgets/Gauge.h"

#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

using harness::countCode;
using harness::Tool;
using vms::settings::SettingsFile;
using vms::windows::TfrmSettingsFile;

namespace
{

using namespace std::chrono_literals;

// Every helper below reaches the window through this global, so each assumes started() has already
// shown it.
TfrmSettingsFile* window()
{
    return vms::windows::frmSettingsFile;
}

// Needs a settled device first, then opens the window through the main form's button and waits up
// to 5 s for it to be exposed; a false result from either step lets each test stop at its QVERIFY.
bool started(Tool& tool)
{
    if (tool.startSettled() == nullptr)
        return false;
    QTest::mouseClick(vms::windows::MainForm->btSettingsFile, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(window(), 5000);
}

// qWaitFor keeps the event loop turning while it polls Running(), so device replies are still
// processed; the 30 s limit covers the longest full reads and writes in these tests.
bool idle()
{
    return QTest::qWaitFor([] { return !window()->Running(); }, 30000);
}

QStringList results()
{
    return harness::lines(window()->lstResult);
}

// An empty result list yields an empty string, so a comparison fails instead of reading past an
// empty list.
QString lastLine()
{
    const QStringList all = results();
    return all.isEmpty() ? QString() : all.constLast();
}

// readSettingsFile yields either a SettingsFile or a FileError; the error's message goes to the
// test log and the caller sees only nullopt, so a failed has_value() check can be traced from the
// warning.
std::optional<SettingsFile> load(const QString& path)
{
    auto result = vms::settings::readSettingsFile(path.toStdString());
    if (const auto* file = std::get_if<SettingsFile>(&result))
        return *file;
    qWarning("%s", std::get<vms::settings::FileError>(result).message().c_str());
    return std::nullopt;
}

// writeSettingsFile returns an optional error, so an empty optional means the file was written.
bool store(const QString& path, const SettingsFile& file)
{
    return !vms::settings::writeSettingsFile(path.toStdString(), file).has_value();
}

// Reads the unit through the window into `path`.
std::optional<SettingsFile> saveUnit(Tool& tool, const QString& path)
{
    // Queueing the path before the click makes the window's save dialog return it; with the queue
    // empty the dialog would cancel and no file would be written.
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(window()->btSaveToFile, Qt::LeftButton);
    if (!idle())
        return std::nullopt;
    // The result is read back from disk, so tests see what the window actually wrote.
    return load(path);
}

// `polls` more status requests have reached the device: every report sent
// before them has too, as the bus delivers in order.
bool pollsPass(Tool& tool, int polls)
{
    // Counts the GS reports already logged, then waits up to 5 s for `polls` more; e.g. with 40
    // logged and polls 2 it waits until 42.
    const int before = countCode(*tool.device, 'G', 'S');
    return QTest::qWaitFor([&] { return countCode(*tool.device, 'G', 'S') >= before + polls; },
                           5000);
}

// The codes of every report in the device's log except polling, e.g. "GC".
QStringList codesBesidesPolling(const Tool& tool)
{
    QStringList out;
    for (const auto& report : tool.device->receivedReports()) {
        // Reports shorter than three bytes carry no code and are skipped; bytes 1 and 2 form the
        // two-letter code.
        if (report.size() < 3)
            continue;
        const QString code = QString(QChar(report[1])) + QChar(report[2]);
        if (code != QStringLiteral("GS"))
            out << code;
    }
    return out;
}

// Writes sent: codes starting with 'S'.
QStringList writesSent(const Tool& tool)
{
    return codesBesidesPolling(tool).filter(QRegularExpression(QStringLiteral("^S")));
}

// Bytes 3 and 4 hold the record index, high byte first; e.g. bytes 0 and 41 give 41, the
// zero-based slot the window reports as "Imenik 42".
int phonebookIndex(const harness::Report& report)
{
    return report[3] * 256 + report[4];
}

} // namespace

// Each slot constructs its own Tool, so no test relies on device or dialog state left in that
// object by another.
class SettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAndControls();
    void cutShortWriteClaimsOnlyWhatWasChecked_data();
    void cutShortWriteClaimsOnlyWhatWasChecked();
    void deviceChangeThatKeepsTheUnitLetsTheWriteFinish();
    void saveHoldsTheUnitsValues();
    void fileWithEveryFieldSetSurvivesUnitAndBack();
    void writeSendsOnlyTheDifferenceAndChecksIt();
    void compareListsDifferencesAndSendsNoWrite();
    void emptySmsTextDifferenceIsReportedNotHidden();
    void badFileGivesOneMessageAndSendsNothing();
    void cancelStopsAtOnce();
    void unplugStopsTheWriteWithAReport();
    void silentUnitEndsWithNoAnswer();
    void unitThatKeepsItsOldValueIsNamed();
    void whileRunningOtherWindowsAreInertAndPollingGoesOn();
};

void SettingsFileTest::windowAndControls()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmSettingsFile* w = window();
    QCOMPARE(w->objectName(), QStringLiteral("frmSettingsFile"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Podešavanja u fajl"));
    QVERIFY(!w->isModal());
    QCOMPARE(vms::windows::MainForm->btSettingsFile->text(), QStringLiteral("Podešavanja u fajl"));

    // Captions are compared as UTF-8 because they hold non-ASCII letters and an ellipsis; each
    // button is looked up by object name so a renamed widget fails with its name.
    const std::pair<const char*, const char*> buttons[] = {
        {"btSaveToFile", "Sačuvaj u fajl…"},
        {"btWriteFromFile", "Upiši iz fajla…"},
        {"btCompareWithFile", "Uporedi sa fajlom…"},
        {"btCancel", "Prekini"},
    };
    for (const auto& [name, caption] : buttons) {
        const auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button != nullptr, name);
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    }
    QCOMPARE(w->findChild<QCheckBox*>(QStringLiteral("cbWriteAll"))->text(),
             QStringLiteral("Upiši sve"));
    // findChild must return the very object held in the public member, so the named child and the
    // member are one widget.
    QCOMPARE(w->findChild<vms::windows::Gauge*>(QStringLiteral("gaProgress")), w->gaProgress);
    QCOMPARE(w->findChild<QListWidget*>(QStringLiteral("lstResult")), w->lstResult);
    QVERIFY(!w->btCancel->isEnabled());
    QVERIFY(w->btSaveToFile->isEnabled());

    // Cancelled file dialogs start nothing.
    QTest::mouseClick(w->btCompareWithFile, Qt::LeftButton);
    QTest::mouseClick(w->btWriteFromFile, Qt::LeftButton);
    // Both clicks reached the open dialog even though openNames was empty, which made each return
    // an empty name; only the first request's filter is checked.
    QCOMPARE(tool.dialogs.openRequests.size(), std::size_t{2});
    QCOMPARE(tool.dialogs.openRequests[0].filter,
             QStringLiteral("Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)"));
    QVERIFY(!w->Running());
    QVERIFY(tool.dialogs.messages.empty());
}

void SettingsFileTest::saveHoldsTheUnitsValues()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.vmset.json"));

    const auto file = saveUnit(tool, path);
    QVERIFY(file.has_value());
    // One save dialog was shown, and its suggested path ends in the unit's serial, so the default
    // file name comes from the serial.
    QCOMPARE(tool.dialogs.saveRequests.size(), std::size_t{1});
    const auto& options = tool.dialogs.saveRequests.front();
    QCOMPARE(options.filter, QStringLiteral("Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)"));
    QVERIFY2(options.directory.endsWith(QStringLiteral("/VM8-SIM-0001.vmset.json")),
             qPrintable(options.directory));
    QVERIFY(lastLine().startsWith(QStringLiteral("Sačuvano u fajl")));
    // A finished save leaves the gauge at its maximum.
    QCOMPARE(window()->gaProgress->value(), window()->gaProgress->maximum());
#ifndef Q_OS_WIN // Windows has no modes: the file takes its folder's access list
    // It holds phone numbers: for its owner only.
    QVERIFY(std::filesystem::status(path.toStdString()).permissions() ==
            (std::filesystem::perms::owner_read | std::filesystem::perms::owner_write));
#endif

    QCOMPARE(file->device.product, std::string("Veltrano 8"));
    QCOMPARE(file->device.serial, std::string("VM8-SIM-0001"));
    QCOMPARE(file->device.firmware, std::string("Veltrano Mini 8 FW 2.14 (imitacija)"));
    // The save time must be UTC to the second: a four-digit year, two-digit fields, a T between
    // date and time and a trailing Z.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                .match(QString::fromStdString(file->device.saved))
                .hasMatch());

    // The imitation device's sample settings.
    const auto& s = file->settings;
    // Slots 0 and 1 hold the sample numbers and slot 5 is empty; the phonebook is checked at slots
    // 1, 2 and 99, the last of its 100 records.
    QVERIFY(s.gsmNumbers[0] == u"+381641234567");
    QVERIFY(s.gsmNumbers[1] == u"+381631112223");
    QVERIFY(s.gsmNumbers[5].empty());
    QVERIFY((s.phonebook[1] == vms::settings::PhonebookRecord{u"+381652223334", u"Mika", true}));
    QVERIFY((s.phonebook[2] == vms::settings::PhonebookRecord{u"0113334445", u"Kanc", false}));
    QVERIFY((s.phonebook[99] == vms::settings::PhonebookRecord{}));
    QVERIFY(s.smsTexts[7] == u"Alarm: iznad maksimuma");
    QVERIFY((s.analogAlarm == vms::settings::AnalogAlarm{800000, 100000, 15, 3, true, false}));
    QVERIFY((s.digitalInputs[0] == vms::settings::DigitalInput{true, 5}));
    QVERIFY((s.digitalInputs[1] == vms::settings::DigitalInput{false, 10}));
    QVERIFY((s.digitalInputs[2] == vms::settings::DigitalInput{true, 20}));
    QVERIFY((s.analogInputs[0] == vms::settings::AnalogInput{244, 0, -100, true}));
    QVERIFY((s.analogInputs[1] == vms::settings::AnalogInput{10000, 0, 0, false}));
    QCOMPARE(s.relayPeriod, std::uint8_t{5});
    QVERIFY(s.callFunction);

    // A cancelled save dialog writes nothing and says so.
    QTest::mouseClick(window()->btSaveToFile, Qt::LeftButton);
    QVERIFY(idle());
    QCOMPARE(lastLine(), QStringLiteral("Čuvanje je otkazano: fajl nije sačuvan."));
}

void SettingsFileTest::fileWithEveryFieldSetSurvivesUnitAndBack()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("before.vmset.json")));
    QVERIFY(file.has_value());

    // Every field away from the sample and from zero, at its widest.
    auto& s = file->settings;
    // Each number differs in one digit taken from its index; e.g. index 3 gives +38164000000399.
    for (std::size_t i = 0; i < s.gsmNumbers.size(); ++i)
        s.gsmNumbers[i] = u"+38164000000" + std::u16string(1, char16_t(u'0' + i)) + u"99";
    for (std::size_t i = 0; i < s.phonebook.size(); ++i) {
        // The index is zero-padded to three digits, so 7 becomes "007", giving number
        // +38160000000712 and note "Zapis7" from the last digit; the flag is true on even slots.
        const auto n = QString::number(i).rightJustified(3, QLatin1Char('0')).toStdU16String();
        s.phonebook[i] = {u"+381600000" + n + u"12", u"Zapis" + n.substr(2), i % 2 == 0};
    }
    // Each text is numbered from its index, e.g. index 0 gives "Poruka 1", and carries accented
    // letters that must come back unchanged.
    for (std::size_t i = 0; i < s.smsTexts.size(); ++i)
        s.smsTexts[i] = u"Poruka " + std::u16string(1, char16_t(u'1' + i)) +
                        u" äöüß éè ñ ÿ 012345678"; // 30 characters
    // Values sit at edges such as 65535, 255, -32768 and 32767, so any narrowing on the way to or
    // from the unit would change them.
    s.analogAlarm = {1234567, -7654321, 65535, 255, false, true};
    s.digitalInputs = {{{false, 1}, {true, 255}, {false, 0}}};
    s.analogInputs = {{{-15000, 20000, -32768, false}, {1999999, -1, 32767, true}}};
    s.relayPeriod = 250;
    s.callFunction = false;
    // The message is built only when the check fails: QVERIFY2 evaluates
    // its description whatever the outcome.
    const auto fault = vms::settings::checkSettings(s);
    QVERIFY2(!fault, fault ? fault->message().c_str() : "");
    const QString wanted = dir.filePath(QStringLiteral("wanted.vmset.json"));
    QVERIFY(store(wanted, *file));

    // The open dialog returns the wanted file and the single confirmation says Yes, so the write
    // proceeds.
    tool.dialogs.openNames.push_back(wanted);
    tool.dialogs.confirmAnswers.push_back(true);
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());
    QCOMPARE(lastLine(), QStringLiteral("Uređaj sada odgovara fajlu."));

    const auto after = saveUnit(tool, dir.filePath(QStringLiteral("after.vmset.json")));
    QVERIFY(after.has_value());
    // The device block holds the save time and other unit details, so it is copied over before the
    // formatted text of everything else is compared.
    SettingsFile same = *after;
    same.device = file->device;
    QCOMPARE(vms::settings::formatSettingsFile(same), vms::settings::formatSettingsFile(*file));
}

void SettingsFileTest::writeSendsOnlyTheDifferenceAndChecksIt()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Slot 41 is empty on the sample unit, as the listed device values below show, so this record
    // is the only item that differs.
    file->settings.phonebook[41] = {u"+38160111222", u"Pera", true};
    const QString path = dir.filePath(QStringLiteral("changed.vmset.json"));
    QVERIFY(store(path, *file));

    // Declined: the differences are listed and nothing is written.
    tool.device->clearLog();
    // Two names and two answers are queued: the first click declines and the second click, further
    // down, confirms.
    tool.dialogs.openNames = {path, path};
    tool.dialogs.confirmAnswers = {false, true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());
    // The differences go into the result list, so the confirmation is the only message, and its
    // default button is No.
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("confirm warning"));
    QVERIFY(tool.dialogs.messages[0].defaultButton == vms::windows::Dialogs::Button::No);
    // The confirmation counts one item, the record, while the closing line counts 3 differences,
    // one per changed field of that record.
    QVERIFY2(tool.dialogs.messages[0].text.contains(QStringLiteral("stavki: 1")),
             qPrintable(tool.dialogs.messages[0].text));
    QVERIFY(results().contains(QStringLiteral("Imenik 42: napomena — uređaj \"\", fajl \"Pera\"")));
    QVERIFY(
        results().contains(QStringLiteral("Imenik 42: broj — uređaj \"\", fajl \"+38160111222\"")));
    QVERIFY(results().contains(QStringLiteral("Upis je otkazan: ništa nije upisano.")));
    QCOMPARE(lastLine(), QStringLiteral("Uređaj ne odgovara fajlu (razlika: 3)."));
    // Two more polls reaching the device prove every report sent by the declined action has too,
    // so an empty writesSent means no write was sent.
    QVERIFY(pollsPass(tool, 2));
    QVERIFY(writesSent(tool).isEmpty());

    // Confirmed: one record written, read back, checked.
    tool.device->clearLog();
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());
    QVERIFY(pollsPass(tool, 2));
    // The write is a single SC for index 41; the record's GC reads are counted to show it was read
    // once for the comparison and once more to check the write.
    QCOMPARE(writesSent(tool), QStringList{QStringLiteral("SC")});
    QCOMPARE(phonebookIndex(harness::reportsOf(*tool.device, 'S', 'C').front()), 41);
    int reads41 = 0;
    for (const auto& report : harness::reportsOf(*tool.device, 'G', 'C'))
        reads41 += phonebookIndex(report) == 41 ? 1 : 0;
    QCOMPARE(reads41, 2); // the comparison's read and the read-back
    QVERIFY(results().contains(QStringLiteral("Imenik 42: upisano i provereno")));
    QCOMPARE(lastLine(), QStringLiteral("Uređaj sada odgovara fajlu."));
    QCOMPARE(window()->gaProgress->value(), window()->gaProgress->maximum());
    // The phonebook window saw the replies pass by.
    QCOMPARE(vms::windows::frmCallPhonebook->Grid1->item(41, 0)->text(),
             QStringLiteral("+38160111222"));

    // A second comparison finds nothing left.
    tool.dialogs.openNames = {path};
    // openNames was emptied by the two earlier clicks, so the path is queued again.
    QTest::mouseClick(window()->btCompareWithFile, Qt::LeftButton);
    QVERIFY(idle());
    QCOMPARE(lastLine(), QStringLiteral("Uređaj odgovara fajlu."));
}

void SettingsFileTest::compareListsDifferencesAndSendsNoWrite()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Three settings change and the firmware string changes too; the closing line counts 3, so the
    // firmware note is reported but not counted as a difference.
    file->settings.gsmNumbers[2] = u"+38164000111";
    file->settings.analogAlarm.maximum = 900000;
    file->settings.digitalInputs[1].delay = 11;
    file->device.firmware = "Veltrano Mini 8 FW 2.10";
    const QString path = dir.filePath(QStringLiteral("other.vmset.json"));
    QVERIFY(store(path, *file));

    tool.device->clearLog();
    tool.dialogs.openNames = {path};
    QTest::mouseClick(window()->btCompareWithFile, Qt::LeftButton);
    // Running() is true right after the click, so the click returns while the comparison's reads
    // are still under way.
    QVERIFY(window()->Running());
    QVERIFY(idle());
    QVERIFY(pollsPass(tool, 2));
    QVERIFY(writesSent(tool).isEmpty());

    const QStringList lines = results();
    QVERIFY(lines.contains(QStringLiteral("GSM broj 3 — uređaj \"\", fajl \"+38164000111\"")));
    // Lines that embed version text are matched by a prefix plus a fragment instead of their full
    // wording.
    const auto hasLine = [&lines](const QString& start, const QString& rest) {
        for (const QString& line : lines)
            if (line.startsWith(start) && line.contains(rest))
                return true;
        return false;
    };
    // Alarm values are shown divided by 10000 with four decimals: 800000 shows as 80.0000 and
    // 900000 as 90.0000.
    QVERIFY(lines.contains(
        QStringLiteral("Analogni alarm: opseg maksimum — uređaj 80.0000, fajl 90.0000")));
    // Index 1 in code is input 2 on screen; the delay values 10 and 11 are shown as they are, in
    // 100 ms units.
    QVERIFY(lines.contains(
        QStringLiteral("Digitalni ulaz 2: kašnjenje detekcije [x100ms] — uređaj 10, fajl 11")));
    QVERIFY(hasLine(QStringLiteral("Sačuvan sa: Veltrano 8, serijski broj VM8-SIM-0001"),
                    QStringLiteral("firmware Veltrano Mini 8 FW 2.10")));
    QVERIFY(hasLine(QStringLiteral("Napomena: fajl je sačuvan sa drugog firmware-a"),
                    QStringLiteral("2.14")));
    QCOMPARE(lastLine(), QStringLiteral("Uređaj ne odgovara fajlu (razlika: 3)."));
}

void SettingsFileTest::emptySmsTextDifferenceIsReportedNotHidden()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Slot 6 is emptied while the unit holds text there; the window lists the difference but
    // cannot write an empty text, so it stays a difference.
    file->settings.smsTexts[6].clear();
    file->settings.relayPeriod = 9;
    const QString path = dir.filePath(QStringLiteral("empty.vmset.json"));
    QVERIFY(store(path, *file));
    const QString smsLine = QStringLiteral("SMS tekst: analogni ulaz — uređaj \"Analogni ulaz\", "
                                           "fajl \"\" (prazan SMS tekst se ne može upisati)");

    // Runs once writing only differences and once writing everything; both must end with the same
    // verdict, and the relay period is written and checked in both.
    for (const bool all : {false, true}) {
        tool.device->clearLog();
        window()->cbWriteAll->setChecked(all);
        tool.dialogs.openNames = {path};
        tool.dialogs.confirmAnswers = {true};
        QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
        QVERIFY(idle());
        QVERIFY(pollsPass(tool, 2));
        QVERIFY2(results().contains(smsLine), qPrintable(results().join(QLatin1Char('\n'))));
        // No SP when writing differences, as the only differing text cannot be written; 8 when
        // writing all, which leaves the empty text unwritten.
        QCOMPARE(countCode(*tool.device, 'S', 'P'), all ? 8 : 0);
        QVERIFY(results().contains(QStringLiteral("Period releja: upisano i provereno")));
        QCOMPARE(lastLine(), QStringLiteral("Uređaj ne odgovara fajlu (razlika: 1; prazni SMS "
                                            "tekstovi koji se ne mogu upisati: 1)."));
    }
    // Writing everything sends every other item once.
    QCOMPARE(countCode(*tool.device, 'S', 'N'), 6);
    QCOMPARE(countCode(*tool.device, 'S', 'C'), 100);
    QVERIFY(results().contains(
        QStringLiteral("SMS tekst: analogni ulaz: nije upisano — prazan SMS tekst se ne može "
                       "upisati")));
}

void SettingsFileTest::badFileGivesOneMessageAndSendsNothing()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    const auto good = saveUnit(tool, dir.filePath(QStringLiteral("good.vmset.json")));
    QVERIFY(good.has_value());
    // Most cases are this valid document altered in one place, so each fails for one reason only.
    const QByteArray text = QByteArray::fromStdString(vms::settings::formatSettingsFile(*good));

    SettingsFile longNote = *good;
    // An 8-character note, two over the limit of 6 named in the expected message.
    longNote.settings.phonebook[41].note = u"Predugac";
    SettingsFile serbianNote = *good;
    // Index 3 is reported as slot 4, in the window's one-based numbering.
    serbianNote.settings.phonebook[3].note = u"\u0110or\u0111e";

    struct Case {
        const char* name;
        std::optional<QByteArray> content; // none: the file does not exist
        const char* message;               // a part of the message, if known
    };
    // Cases with a null message only need an error naming the file; the NUL case gives its length
    // explicitly so the byte array keeps the NUL and the text after it, and the huge case pads 2
    // MiB of spaces before an otherwise valid document.
    const Case cases[] = {
        {"truncated", text.left(text.size() / 2), nullptr},
        {"not JSON", QByteArray("\x89PNG\r\n\x1a\n"), nullptr},
        // A value the unit cannot take, in the window's words and numbering.
        {"note too long", QByteArray::fromStdString(vms::settings::formatSettingsFile(longNote)),
         "Imenik 42, napomena: 8 znakova, najviše 6"},
        {"letter the unit cannot keep",
         QByteArray::fromStdString(vms::settings::formatSettingsFile(serbianNote)),
         "Imenik 4, napomena: slovo „Đ” uređaj ne može da sačuva"},
        {"newer version",
         QByteArray(text).replace(QByteArray("\"version\": 1"), QByteArray("\"version\": 2")),
         nullptr},
        {"another format",
         QByteArray(text).replace(QByteArray("veltrano-mini-settings"), QByteArray("other")),
         nullptr},
        {"huge", QByteArray(2 * 1024 * 1024, ' ') + text, nullptr},
        // Hostile files: each one a place and a reason, never a crash.
        {"number beyond a double under device",
         QByteArray(text).replace(QByteArray("\"device\": {"),
                                  QByteArray("\"device\": {\"x\": 1e400, ")),
         "4:19: not valid JSON: number 1e400 is out of range"},
        {"NUL and more", text + QByteArray("\0garbage", 8), ": a NUL byte"},
        {"text after the document", text + "[]", ": not valid JSON:"},
        {"not UTF-8",
         QByteArray(text).replace(QByteArray("\"serial\": \""), QByteArray("\"serial\": \"\xff")),
         ": not UTF-8 (byte 0xFF)"},
        {"10,000 deep", QByteArray(10000, '[') + QByteArray(10000, ']'),
         "nested deeper than 16 levels"},
        {"missing", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        // The missing case writes nothing, so its path does not exist when the dialog returns it.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        if (c.content) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Comparing the bytes written with the size makes a short write fail here instead of
            // producing some other error.
            QCOMPARE(f.write(*c.content), c.content->size());
        }
        // Each file is tried through both buttons, with the log and messages cleared first so
        // every check belongs to this click alone.
        for (QPushButton* button : {window()->btWriteFromFile, window()->btCompareWithFile}) {
            tool.device->clearLog();
            tool.dialogs.messages.clear();
            tool.dialogs.openNames = {path};
            QTest::mouseClick(button, Qt::LeftButton);
            // Running() is false right after the click: the file is rejected before any device
            // work starts.
            QVERIFY2(!window()->Running(), c.name);
            QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
            const auto& message = tool.dialogs.messages.front();
            QCOMPARE(message.kind, QStringLiteral("error"));
            // The path appears with native separators, e.g. backslashes on Windows.
            QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)),
                     qPrintable(message.text));
            if (c.message != nullptr)
                QVERIFY2(message.text.contains(QString::fromUtf8(c.message)),
                         qPrintable(message.text));
            QCOMPARE(lastLine(), QStringLiteral("Ništa nije poslato uređaju."));
            const QStringList report = results();
            QVERIFY(report.size() >= 2);
            // The error text is also the second-to-last result line, just above the closing line.
            QCOMPARE(report[report.size() - 2], message.text);
            // Two more polls flush everything sent before them, so an empty log besides polling
            // means nothing else was sent.
            QVERIFY(pollsPass(tool, 2));
            QVERIFY2(codesBesidesPolling(tool).isEmpty(), c.name);
        }
    }
}

void SettingsFileTest::cancelStopsAtOnce()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Every GSM number changes, so a full write sends one SN per slot, 6 in all.
    for (auto& number : file->settings.gsmNumbers)
        number = u"+38169555444";
    const QString path = dir.filePath(QStringLiteral("numbers.vmset.json"));
    QVERIFY(store(path, *file));
    // A 15 ms reply latency stretches the action so the cancel click lands mid-run.
    tool.device->setLatency(15ms);

    // While reading.
    tool.dialogs.openNames = {path};
    QTest::mouseClick(window()->btCompareWithFile, Qt::LeftButton);
    // Waiting for three GC reads makes sure the comparison is under way before cancelling.
    QVERIFY(QTest::qWaitFor([&] { return countCode(*tool.device, 'G', 'C') >= 3; }, 10000));
    QVERIFY(window()->Running());
    QTest::mouseClick(window()->btCancel, Qt::LeftButton);
    // A 1 s limit checks that cancelling does not wait for the remaining reads.
    QVERIFY(QTest::qWaitFor([] { return !window()->Running(); }, 1000));
    QVERIFY(results().contains(QStringLiteral("Prekinuto.")));
    QCOMPARE(lastLine(), QStringLiteral("Nije poznato da li uređaj odgovara fajlu."));
    // The read count must not grow over three more polls, so no read was left queued after
    // cancelling.
    const int reads = countCode(*tool.device, 'G', 'C');
    QVERIFY(pollsPass(tool, 3));
    QCOMPARE(countCode(*tool.device, 'G', 'C'), reads);
    // The main form no longer holds the device once the action has stopped.
    QVERIFY(!vms::windows::MainForm->DeviceHeld());

    // While writing: what was checked is named, the rest is not written.
    tool.device->clearLog();
    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    // Cancelling after three SN writes must leave fewer than 6 sent, with slot 1 reported as
    // written and checked and slot 6 as not written.
    QVERIFY(QTest::qWaitFor([&] { return countCode(*tool.device, 'S', 'N') >= 3; }, 20000));
    QTest::mouseClick(window()->btCancel, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([] { return !window()->Running(); }, 1000));
    const int written = countCode(*tool.device, 'S', 'N');
    QVERIFY(pollsPass(tool, 3));
    QCOMPARE(countCode(*tool.device, 'S', 'N'), written);
    QVERIFY(written < 6);

    const QStringList lines = results();
    QVERIFY(lines.contains(QStringLiteral("GSM broj 1: upisano i provereno")));
    QVERIFY(lines.contains(QStringLiteral("GSM broj 6: nije upisano")));
    QVERIFY(lines.contains(QStringLiteral("Prekinuto.")));
    QVERIFY(lastLine().startsWith(QStringLiteral("Uređaj ne odgovara fajlu (razlika: ")));
    QVERIFY(!lines.contains(QStringLiteral("Uređaj sada odgovara fajlu.")));
    QVERIFY(window()->btWriteFromFile->isEnabled());
    QVERIFY(!window()->btCancel->isEnabled());
}

void SettingsFileTest::unplugStopsTheWriteWithAReport()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Every one of the 100 notes changes, so the write is long enough to unplug partway through.
    for (auto& record : file->settings.phonebook)
        record.note = u"Novo";
    const QString path = dir.filePath(QStringLiteral("notes.vmset.json"));
    QVERIFY(store(path, *file));
    tool.device->setLatency(5ms);

    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    // Unplugging after five SC writes leaves record 1 written and checked and record 100 not
    // written.
    QVERIFY(QTest::qWaitFor([&] { return countCode(*tool.device, 'S', 'C') >= 5; }, 20000));
    tool.bus.unplug(tool.deviceId);
    QVERIFY(idle());

    const QStringList lines = results();
    QVERIFY(lines.contains(QStringLiteral("Imenik 1: upisano i provereno")));
    QVERIFY(lines.contains(QStringLiteral("Imenik 100: nije upisano")));
    QVERIFY(lines.contains(QStringLiteral("Uređaj je isključen.")));
    QVERIFY(lastLine().startsWith(QStringLiteral("Uređaj ne odgovara fajlu (razlika: ")));
    QVERIFY(!vms::windows::MainForm->DeviceHeld());
    // Without a device the buttons rest; a click that lands all the same
    // says so and starts nothing.
    QVERIFY(!window()->btSaveToFile->isEnabled());
    QCOMPARE(window()->btSaveToFile->toolTip(), QStringLiteral("Uređaj nije prisutan"));
    // The click handler is called directly because the disabled button would ignore a mouse click.
    window()->btSaveToFileClick();
    QCOMPARE(lastLine(), QStringLiteral("Uređaj nije prisutan."));
    QVERIFY(!window()->Running());
}

void SettingsFileTest::silentUnitEndsWithNoAnswer()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    file->settings.phonebook[41] = {u"+38160111222", u"Pera", true};
    const QString path = dir.filePath(QStringLiteral("changed.vmset.json"));
    QVERIFY(store(path, *file));

    // A unit that takes no phonebook write: the write is not taken for done.
    vms::device::Faults noAck;
    // onlyFor limits the silence to SC, so the read for the comparison still answers and only the
    // record's write goes unconfirmed.
    noAck.silent = true;
    noAck.onlyFor = vms::device::Code{'S', 'C'};
    tool.device->setFaults(noAck);
    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());
    QVERIFY(results().contains(
        QStringLiteral("Imenik 42: nema odgovora — nije potvrđeno da je upisano")));
    QVERIFY(results().contains(QStringLiteral("Uređaj ne odgovara (Imenik 42).")));
    // The one item that differed was sent and never confirmed: it may have
    // reached the unit.
    QCOMPARE(lastLine(), QStringLiteral("Nije poznato da li uređaj odgovara fajlu."));

    // A unit that answers nothing at all.
    vms::device::Faults silent;
    // With no onlyFor set the silence covers every code, so only the prefix of the no-answer line
    // is checked.
    silent.silent = true;
    tool.device->setFaults(silent);
    tool.dialogs.openNames = {path};
    QTest::mouseClick(window()->btCompareWithFile, Qt::LeftButton);
    QVERIFY(idle());
    const QStringList lines = results();
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Uređaj ne odgovara"));
    }));
    QCOMPARE(lastLine(), QStringLiteral("Nije poznato da li uređaj odgovara fajlu."));
    QVERIFY(!vms::windows::MainForm->DeviceHeld());
}

void SettingsFileTest::unitThatKeepsItsOldValueIsNamed()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    file->settings.phonebook[41] = {u"+38160111222", u"Pera", true};
    file->settings.relayPeriod = 9;
    const QString path = dir.filePath(QStringLiteral("changed.vmset.json"));
    QVERIFY(store(path, *file));

    vms::device::Faults keeps;
    // The unit accepts the SC write but keeps the record's old value, while the relay period write
    // is stored normally.
    keeps.keepOldValues = true;
    keeps.onlyFor = vms::device::Code{'S', 'C'};
    tool.device->setFaults(keeps);
    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());

    const QStringList lines = results();
    const int named =
        lines.indexOf(QStringLiteral("Imenik 42: upisano, ali uređaj je zadržao drugu vrednost"));
    QVERIFY2(named >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    // The record's remaining differences follow the named line, indented by four spaces.
    QVERIFY(lines.mid(named + 1).contains(
        QStringLiteral("    Imenik 42: napomena — uređaj \"\", fajl \"Pera\"")));
    QVERIFY(lines.contains(QStringLiteral("Period releja: upisano i provereno")));
    // Two items were written, the record and the relay period, and only the relay period checked
    // out, giving 1 of 2; the record's 3 fields stay in the verdict.
    QVERIFY(lines.contains(QStringLiteral("Upisano i provereno: 1 od 2.")));
    QCOMPARE(lastLine(), QStringLiteral("Uređaj ne odgovara fajlu (razlika: 3)."));
}

void SettingsFileTest::whileRunningOtherWindowsAreInertAndPollingGoesOn()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    QVERIFY(saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json"))).has_value());
    tool.device->setLatency(15ms);
    tool.device->clearLog();
    // Opens the outputs and memory windows so their device buttons can be clicked during the run.
    vms::windows::MainForm->btOutsClick();
    vms::windows::MainForm->btShowMemoryClick();

    tool.dialogs.saveNames.push_back(dir.filePath(QStringLiteral("again.vmset.json")));
    QTest::mouseClick(window()->btSaveToFile, Qt::LeftButton);
    // While saving, the three action buttons and the write-all box are disabled and only cancel is
    // enabled.
    QVERIFY(window()->Running());
    QVERIFY(!window()->btSaveToFile->isEnabled());
    QVERIFY(!window()->btWriteFromFile->isEnabled());
    QVERIFY(!window()->btCompareWithFile->isEnabled());
    QVERIFY(!window()->cbWriteAll->isEnabled());
    QVERIFY(window()->btCancel->isEnabled());
    // The main form reports no current device while the action runs; the clicks below then send
    // nothing.
    QVERIFY(vms::windows::MainForm->CurrentDevice() == nullptr);

    // Another window's device buttons and the main window's relay do nothing.
    QTest::mouseClick(vms::windows::MainForm->btRele1Togle, Qt::LeftButton);
    vms::windows::frmIzlazi->edRelayDelay->setText(QStringLiteral("7"));
    QTest::mouseClick(vms::windows::frmIzlazi->btSetRelayDelay, Qt::LeftButton);
    QTest::mouseClick(vms::windows::frmMemory->btReadMemory, Qt::LeftButton);
    // Only the file's read is queued in the session: the others queued nothing.
    QCOMPARE(vms::windows::MainForm->Session().session().queued(), std::size_t{1});
    QVERIFY(pollsPass(tool, 3)); // polling goes on
    QVERIFY(window()->Running());
    // Neither an SO nor a GM reached the device during the run.
    QCOMPARE(countCode(*tool.device, 'S', 'O'), 0);
    QCOMPARE(countCode(*tool.device, 'G', 'M'), 0);

    QVERIFY(idle());
    QVERIFY(lastLine().startsWith(QStringLiteral("Sačuvano u fajl")));
    QVERIFY(vms::windows::MainForm->CurrentDevice() != nullptr);
    QVERIFY(window()->btSaveToFile->isEnabled());
    QVERIFY(!window()->btCancel->isEnabled());
    QTest::mouseClick(vms::windows::MainForm->btRele1Togle, Qt::LeftButton);
    // Once the window is idle the same relay click sends an SO again.
    QVERIFY(QTest::qWaitFor([&] { return countCode(*tool.device, 'S', 'O') == 1; }, 5000));
}

void SettingsFileTest::cutShortWriteClaimsOnlyWhatWasChecked_data()
{
    QTest::addColumn<QString>("how"); // "unplug" or "cancel"
    QTest::addColumn<bool>("alarmOnly");
    // Two rows cut short a write-all against an unchanged file, by unplug or by cancel; the third
    // changes only the alarm and unplugs after its SA write, before the read-back.
    QTest::newRow("equal unit, write all, pulled out") << QStringLiteral("unplug") << false;
    QTest::newRow("equal unit, write all, Prekini") << QStringLiteral("cancel") << false;
    QTest::newRow("alarm sent, pulled out before the read-back")
        << QStringLiteral("unplug") << true;
}

void SettingsFileTest::cutShortWriteClaimsOnlyWhatWasChecked()
{
    QFETCH(QString, how);
    QFETCH(bool, alarmOnly);
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    if (alarmOnly) {
        // The sum is an int, so the cast returns it to the field's 16-bit type.
        file->settings.analogAlarm.repeatMinutes =
            static_cast<std::uint16_t>(file->settings.analogAlarm.repeatMinutes + 7);
        // The unit takes the write and keeps its old value, as one pulled
        // out before it stored it.
        vms::device::Faults keep;
        // With old values kept, a read-back would find no change, so only an unplug before the
        // read-back leaves the alarm merely sent.
        keep.keepOldValues = true;
        tool.device->setFaults(keep);
    }
    const QString path = dir.filePath(QStringLiteral("same.vmset.json"));
    QVERIFY(store(path, *file));
    // In the alarm row write-all is off, so the alarm is the only item sent.
    window()->cbWriteAll->setChecked(!alarmOnly);
    // 60 ms leaves room to unplug between the SA write and its read-back; 5 ms keeps the write-all
    // rows short.
    tool.device->setLatency(alarmOnly ? 60ms : 5ms);

    // The trigger code and threshold: SC after 5 for write-all, SA after 1 for the alarm.
    const char code[2] = {'S', alarmOnly ? 'A' : 'C'};
    const int after = alarmOnly ? 1 : 5;
    // A 1 ms timer checks the log from the event loop while idle() waits, and acts once, guarded
    // by done, as soon as the threshold is met.
    QTimer watch;
    watch.setInterval(1);
    bool done = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done || countCode(*tool.device, code[0], code[1]) < after)
            return;
        done = true;
        if (how == QStringLiteral("unplug"))
            tool.bus.unplug(tool.deviceId);
        else
            window()->btCancel->click();
    });
    watch.start();
    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(idle());
    watch.stop();
    // done proves the cut really happened before the action finished.
    QVERIFY(done);

    const QStringList lines = results();
    QCOMPARE(lastLine(), QStringLiteral("Nije poznato da li uređaj odgovara fajlu."));
    QVERIFY(!lines.contains(QStringLiteral("Uređaj sada odgovara fajlu.")));
    if (alarmOnly) {
        // The alarm was sent but never read back, so it is reported as sent and unchecked, not as
        // written.
        QVERIFY2(lines.contains(QStringLiteral("Analogni alarm: poslato, nije provereno")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(!lines.contains(QStringLiteral("Analogni alarm: upisano, nije provereno")));
    }
    // The gauge stops where the work stopped.
    QVERIFY2(window()->gaProgress->value() < window()->gaProgress->maximum(),
             qPrintable(QStringLiteral("%1 of %2")
                            .arg(window()->gaProgress->value())
                            .arg(window()->gaProgress->maximum())));
    // The gauge ends strictly between 0 and its maximum, where the work stopped.
    QVERIFY(window()->gaProgress->value() > 0);
}

void SettingsFileTest::deviceChangeThatKeepsTheUnitLetsTheWriteFinish()
{
    Tool tool;
    QVERIFY(started(tool));
    QTemporaryDir dir;
    auto file = saveUnit(tool, dir.filePath(QStringLiteral("unit.vmset.json")));
    QVERIFY(file.has_value());
    // Only the first 10 notes change, so the write sends 10 SC records.
    for (int i = 0; i < 10; ++i)
        file->settings.phonebook[static_cast<std::size_t>(i)].note = u"Novo";
    const QString path = dir.filePath(QStringLiteral("notes.vmset.json"));
    QVERIFY(store(path, *file));
    tool.device->setLatency(5ms);

    tool.dialogs.openNames = {path};
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(window()->btWriteFromFile, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return countCode(*tool.device, 'S', 'C') >= 3; }, 20000));
    // A mouse comes and goes: the unit in use stays where it was.
    const std::string mouse = tool.bus.plug(harness::mouseProfile());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return harness::lines(vms::windows::MainForm->HistoryListBox)
                .contains(QStringLiteral("Arrival of USB Optical Mouse"));
        },
        5000));
    QVERIFY(window()->Running());
    tool.bus.unplug(mouse);
    QVERIFY(idle());

    const QStringList lines = results();
    // No unplug line, record 10 written and checked, and a matching verdict show the change of
    // devices did not stop the write.
    QVERIFY2(!lines.contains(QStringLiteral("Uređaj je isključen.")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains(QStringLiteral("Imenik 10: upisano i provereno")));
    QCOMPARE(lastLine(), QStringLiteral("Uređaj sada odgovara fajlu."));
}

// QTEST_MAIN creates the application and runs every private slot in turn, each _data row running
// its test once.
QTEST_MAIN(SettingsFileTest)
#include "SettingsFileTest.moc"
