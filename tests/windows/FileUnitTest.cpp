// A settings file opened as a unit: read and written by the same windows as
// a unit, saved back with only what they changed.

#include "Harness.h"

#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/FileUnit.h"
#include "windows/GSMNumbers.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/StatusBar.h"

#include "../settings/Sample.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <filesystem>

using harness::countCode;
using harness::Tool;
using vms::windows::TMainForm;

namespace
{

std::filesystem::path fsPath(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

// An unreadable or missing file yields an empty array. Comparisons against it then fail as
// ordinary mismatches.
QByteArray contents(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample has fixed device fields and every setting set. Any value changed through the windows
// therefore shows up as a difference from this file. The fixed `saved` value lets tests put it
// back after a save rewrites it.
vms::settings::SettingsFile sampleFile()
{
    vms::settings::SettingsFile file;
    file.device.product = "Veltrano 8";
    file.device.serial = "VM8-0042";
    file.device.firmware = "Veltrano Mini v2.07";
    file.device.saved = "2026-01-02T03:04:05Z";
    file.settings = vms::settings::test::everyFieldSet();
    return file;
}

// The file's text with `saved` set as given, for comparisons that leave
// the time of saving out.
vms::settings::SettingsFile parsed(const QString& name)
{
    // A read that fails yields a default SettingsFile instead of stopping. The comparisons that
    // follow then fail on its values.
    auto result = vms::settings::readSettingsFile(fsPath(name));
    if (const auto* file = std::get_if<vms::settings::SettingsFile>(&result))
        return *file;
    return {};
}

// The tool with one unit plugged in, and a sample file beside it.
struct Desk {
    // Members are destroyed in reverse order, so the temporary folder is removed before the tool
    // is torn down.
    Tool tool;
    QTemporaryDir dir;
    QString name;
    TMainForm* form = nullptr;

    Desk()
    {
        name = dir.filePath(QStringLiteral("kotlarnica.vmset.json"));
        // The sample is written before the tool starts, so it exists when a test opens it. The
        // write's result is not checked here; a failed write shows up as open() returning false.
        vms::settings::writeSettingsFile(fsPath(name), sampleFile());
        // startSettled can return nullptr, so tests that use `form` first check it.
        form = tool.startSettled();
    }

    bool open(const QString& file)
    {
        tool.dialogs.openNames = {file};
        form->actOpenFileClick();
        // This returns true only if the opened file becomes the unit in use within 5 s. A file
        // that is refused with an error message leaves it false.
        return QTest::qWaitFor([&] { return form->FileInUse(); }, 5000);
    }
};

} // namespace

class FileUnitTest : public QObject
{
    Q_OBJECT

private slots:
    void fileBecomesTheUnitInUseAndTheRealUnitRests();
    void theWindowsShowTheFileAsItIs();
    void editedInTheWindowsTheFileDiffersInExactlyThoseValues();
    void unchangedFileRoundTrips();
    void badFileOpensNothing();
    void failedSaveKeepsTheFileAndTheChangesUnsaved();
    void closingAsksAndReturnsToTheUnit();
    void closingTheMainWindowAsksThenEndsTheProgram();
};

void FileUnitTest::fileBecomesTheUnitInUseAndTheRealUnitRests()
{
    Desk desk;
    QVERIFY(desk.form != nullptr);
    // Save stays disabled while no file is open, and becomes enabled once one is.
    QVERIFY(!desk.form->actSaveFile->isEnabled());
    QVERIFY(desk.open(desk.name));
    TMainForm* form = desk.form;
    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Fajl: kotlarnica.vmset.json — bez uređaja"), 2000);
    QCOMPARE(form->windowTitle(), QStringLiteral("Veltrano Mini Setup — kotlarnica.vmset.json"));
    QVERIFY(!form->lbGSMSignal->isEnabled());
    // The last unit's values are not shown as the file's.
    QCOMPARE(form->lbSMSRx->text(), QStringLiteral("__________"));
    QCOMPARE(form->gaGSMSignal->progress(), 0);
    QVERIFY(!form->gaGSMSignal->isEnabled());
    QVERIFY(form->actSaveFile->isEnabled());
    // The file is one more entry of the choice.
    QVERIFY(!form->tbUnits->isHidden());
    QCOMPARE(form->cbUnits->currentText(), QStringLiteral("Fajl: kotlarnica.vmset.json"));

    // Neither the file nor the unit is polled meanwhile.
    const std::size_t before = desk.tool.device->receivedCount();
    QTest::qWait(400);
    QCOMPARE(desk.tool.device->receivedCount(), before);

    // What the windows read is the file's settings.
    vms::windows::frmGSMNumbers->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(vms::windows::frmGSMNumbers->sGauge1->isHidden(), 5000);
    QCOMPARE(vms::windows::frmGSMNumbers->edGSMN1->text(), QStringLiteral("+381641234567"));
    // The edit is filled from the file's first GSM number, and the device still received nothing.
    // The read was therefore answered from the file.
    QCOMPARE(desk.tool.device->receivedCount(), before);
}

// What the file holds, and nothing of the imitation behind it: its empty
// SMS texts, its firmware text by characters, its name as plain text.
void FileUnitTest::theWindowsShowTheFileAsItIs()
{
    Desk desk;
    QVERIFY(desk.form != nullptr);
    vms::settings::SettingsFile file = sampleFile();
    file.settings.smsTexts = {};
    // 60 characters, 62 bytes: a cut by bytes would split the last "č".
    file.device.firmware = std::string(58, 'x') + "čč";
    // The name holds entity-like text. The status panel must show it literally, which the check
    // that every panel uses Qt::PlainText backs up.
    const QString name = desk.dir.filePath(QStringLiteral("&lt;b&gt;x&amp;.vmset.json"));
    vms::settings::writeSettingsFile(fsPath(name), file);
    QVERIFY(desk.open(name));
    TMainForm* form = desk.form;

    QTRY_COMPARE_WITH_TIMEOUT(form->StatusBar1->panelText(1),
                              QStringLiteral("Fajl: &lt;b&gt;x&amp;.vmset.json — bez uređaja"),
                              2000);
    for (const QLabel* panel : form->StatusBar1->findChildren<QLabel*>())
        QCOMPARE(panel->textFormat(), Qt::PlainText);

    form->btFirmwareInfoClick();
    QTRY_COMPARE_WITH_TIMEOUT(form->lbFirmwareInfo->text(),
                              QString(58, QLatin1Char('x')) + QStringLiteral("cc"), 2000);

    vms::windows::TfrmAlarmi* alarmi = vms::windows::frmAlarmi;
    // "staro" goes into one edit before the read. The read must overwrite it with the file's empty
    // text rather than leave it in place.
    alarmi->edSMSDIN1_UP->setText(QStringLiteral("staro"));
    alarmi->GetSMSsClick();
    QTRY_VERIFY_WITH_TIMEOUT(alarmi->gaSMSGauge1->isHidden(), 5000);
    QVERIFY(desk.tool.dialogs.messages.empty());
    for (const QLineEdit* edit : {alarmi->edSMSDIN1_UP, alarmi->edSMSDIN2_UP, alarmi->edSMSDIN3_UP,
                                  alarmi->edSMSDIN1_DN, alarmi->edSMSDIN2_DN, alarmi->edSMSDIN3_DN})
        QCOMPARE(edit->text(), QString());
}

void FileUnitTest::editedInTheWindowsTheFileDiffersInExactlyThoseValues()
{
    Desk desk;
    QVERIFY(desk.open(desk.name));
    const QByteArray original = contents(desk.name);

    vms::windows::TfrmGSMNumbers* numbers = vms::windows::frmGSMNumbers;
    numbers->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(numbers->sGauge1->isHidden(), 5000);
    // edGSMN3 corresponds to gsmNumbers[2] in the expected file below.
    numbers->edGSMN3->setText(QStringLiteral("0659998887"));
    numbers->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());

    vms::windows::TfrmCallPhonebook* phonebook = vms::windows::frmCallPhonebook;
    phonebook->btnPhonebookReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(phonebook->sGauge1->isHidden(), 10000);
    // Selecting row 41 makes the edits and the single-record write act on phonebook[41]. That
    // record gets the note "Dvor" in `expected`.
    phonebook->Grid1ColRowChanged(0, 41);
    phonebook->edCallNapomena->setText(QStringLiteral("Dvor"));
    phonebook->btnSetOnePhonebookRecordClick();
    QVERIFY(harness::waitIdle());

    // The title gains a trailing '*' once the file holds unsaved changes. A successful save
    // removes it.
    QTRY_VERIFY_WITH_TIMEOUT(desk.form->windowTitle().endsWith(QLatin1Char('*')), 2000);
    QVERIFY(desk.form->actSaveFileClick());
    QVERIFY(!desk.form->windowTitle().endsWith(QLatin1Char('*')));

    vms::settings::SettingsFile expected = sampleFile();
    expected.settings.gsmNumbers[2] = u"0659998887";
    expected.settings.phonebook[41].note = u"Dvor";
    vms::settings::SettingsFile saved = parsed(desk.name);
    // Saving rewrites the save time, so it must differ from the sample. It is then copied across
    // so the rest can be compared.
    QVERIFY(saved.device.saved != expected.device.saved);
    saved.device.saved = expected.device.saved;
    QStringList differing;
    // Every item is compared by its path. The failure text lists each differing path, plus record
    // 41's number, note and active flag.
    for (const vms::settings::Item item : vms::settings::allItems())
        if (!vms::settings::sameItem(saved.settings, expected.settings, item))
            differing << QString::fromStdString(vms::settings::itemPath(item));
    const auto& record = saved.settings.phonebook[41];
    QVERIFY2(differing.isEmpty(),
             qPrintable(differing.join(QLatin1Char(' ')) + QLatin1Char(' ') +
                        QString::fromStdU16String(record.number) + QLatin1Char('/') +
                        QString::fromStdU16String(record.note) + QLatin1Char('/') +
                        QString::number(record.active)));
    QVERIFY(saved.device == expected.device);
    QVERIFY(contents(desk.name) != original);
}

void FileUnitTest::unchangedFileRoundTrips()
{
    Desk desk;
    const QByteArray original = contents(desk.name);
    QVERIFY(desk.open(desk.name));
    // Reading every window changes nothing.
    vms::windows::frmCallPhonebook->btnPhonebookReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(vms::windows::frmCallPhonebook->sGauge1->isHidden(), 10000);
    // Reading every phonebook record from the file must not mark it modified.
    QVERIFY(!desk.form->OpenedFile()->modified());

    const QString copy = desk.dir.filePath(QStringLiteral("kopija.vmset.json"));
    desk.tool.dialogs.saveNames = {copy};
    QVERIFY(desk.form->actSaveFileAsClick());
    QCOMPARE(desk.form->windowTitle(), QStringLiteral("Veltrano Mini Setup — kopija.vmset.json"));
    // Byte for byte, but for the time of saving.
    vms::settings::SettingsFile file = parsed(copy);
    file.device.saved = sampleFile().device.saved;
    // Setting the save time back and formatting again must reproduce the original bytes exactly.
    // This proves nothing else changed and the formatting is stable.
    QCOMPARE(QByteArray::fromStdString(vms::settings::formatSettingsFile(file)), original);
#ifndef Q_OS_WIN // Windows has no modes: the file takes its folder's access list
    // The copy must have neither group-read nor other-read permission.
    QCOMPARE(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther),
             QFileDevice::Permissions());
#endif
}

void FileUnitTest::badFileOpensNothing()
{
    Desk desk;
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"not JSON", "{"},
        {"a note too long",
         QByteArray::fromStdString(vms::settings::formatSettingsFile(sampleFile()))
             .replace("\"N41\"", "\"N41-too-long-for-a-note\"")},
    };
    for (const auto& c : cases) {
        const QString name = desk.dir.filePath(QStringLiteral("los.vmset.json"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        desk.tool.dialogs.messages.clear();
        desk.tool.dialogs.openNames = {name};
        desk.form->actOpenFileClick();
        // Each bad file must raise exactly one error message. The case name is shown if it does
        // not.
        QVERIFY2(desk.tool.dialogs.messages.size() == 1, c.name);
        QCOMPARE(desk.tool.dialogs.messages[0].kind, QStringLiteral("error"));
        QVERIFY(desk.form->OpenedFile() == nullptr);
        // Waiting 200 ms shows the file does not become the unit in use later. The serial in use
        // stays the imitation unit's.
        QTest::qWait(200);
        QVERIFY(!desk.form->FileInUse());
        QCOMPARE(desk.form->SerialInUse(), std::u16string(u"VM8-SIM-0001"));
    }
}

void FileUnitTest::failedSaveKeepsTheFileAndTheChangesUnsaved()
{
    Desk desk;
    QVERIFY(desk.open(desk.name));
    const QByteArray original = contents(desk.name);
    vms::windows::frmGSMNumbers->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(vms::windows::frmGSMNumbers->sGauge1->isHidden(), 5000);
    vms::windows::frmGSMNumbers->edGSMN1->setText(QStringLiteral("0601"));
    vms::windows::frmGSMNumbers->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(desk.form->OpenedFile()->modified(), 2000);

    // A directory where the file was: the save cannot replace it.
    QVERIFY(QFile::remove(desk.name));
    QVERIFY(QDir().mkdir(desk.name));
    desk.tool.dialogs.messages.clear();
    // The save returns false and shows one message containing "nije sačuvan". The changes stay
    // marked as unsaved, with '*' in the title, and the directory is left in place.
    QVERIFY(!desk.form->actSaveFileClick());
    QCOMPARE(desk.tool.dialogs.messages.size(), std::size_t{1});
    QVERIFY(desk.tool.dialogs.messages[0].text.contains(QStringLiteral("nije sačuvan")));
    QVERIFY(desk.form->OpenedFile()->modified());
    QTRY_VERIFY_WITH_TIMEOUT(desk.form->windowTitle().endsWith(QLatin1Char('*')), 2000);
    QVERIFY(QFileInfo(desk.name).isDir());
    Q_UNUSED(original);
}

void FileUnitTest::closingAsksAndReturnsToTheUnit()
{
    Desk desk;
    QVERIFY(desk.open(desk.name));
    vms::windows::frmGSMNumbers->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(vms::windows::frmGSMNumbers->sGauge1->isHidden(), 5000);
    vms::windows::frmGSMNumbers->edGSMN2->setText(QStringLiteral("0602"));
    vms::windows::frmGSMNumbers->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(desk.form->OpenedFile()->modified(), 2000);
    const QByteArray original = contents(desk.name);

    // Otkaži, the default: the file stays.
    desk.tool.dialogs.messages.clear();
    // With no answers queued, the unsaved dialog gives its default answer. The file stays in use.
    desk.form->actCloseFileClick();
    QCOMPARE(desk.tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(desk.tool.dialogs.messages[0].kind, QStringLiteral("unsaved"));
    QVERIFY(desk.form->FileInUse());

    // Odbaci: closed, nothing written, back to the unit plugged in.
    desk.tool.dialogs.unsavedAnswers = {vms::windows::Dialogs::Unsaved::Discard};
    desk.form->actCloseFileClick();
    QVERIFY(desk.form->OpenedFile() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(desk.form->SerialInUse(), std::u16string(u"VM8-SIM-0001"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(desk.form->StatusBar1->panelText(1),
                              QStringLiteral("Uredjaj prisutan"), 2000);
    // The file's bytes are unchanged and Save is disabled again. G S requests appear once the
    // plugged unit is polled again.
    QCOMPARE(contents(desk.name), original);
    QVERIFY(!desk.form->actSaveFile->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*desk.tool.device, 'G', 'S') >= 1, 5000);
}

void FileUnitTest::closingTheMainWindowAsksThenEndsTheProgram()
{
    Desk desk;
    QVERIFY(desk.open(desk.name));
    // Both windows are shown, so that closing the main window can be checked against a settings
    // window that stays visible.
    desk.form->show();
    vms::windows::frmGSMNumbers->show();
    vms::windows::frmGSMNumbers->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(vms::windows::frmGSMNumbers->sGauge1->isHidden(), 5000);
    vms::windows::frmGSMNumbers->edGSMN2->setText(QStringLiteral("0602"));
    vms::windows::frmGSMNumbers->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(desk.form->OpenedFile()->modified(), 2000);
    QSignalSpy closed(desk.form, &TMainForm::closed);

    // Otkaži, the default: nothing ends.
    desk.tool.dialogs.messages.clear();
    // close() returns false when the answer is to cancel. No `closed` signal is emitted and the
    // window stays visible.
    QVERIFY(!desk.form->close());
    QCOMPARE(desk.tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(desk.tool.dialogs.messages[0].kind, QStringLiteral("unsaved"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(desk.form->isVisible());

    // Odbaci: the main window closes and says so once, with a settings
    // window still open, for the program to end on.
    desk.tool.dialogs.unsavedAnswers = {vms::windows::Dialogs::Unsaved::Discard};
    // After the Discard answer, close() succeeds and `closed` fires exactly once.
    QVERIFY(desk.form->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(vms::windows::frmGSMNumbers->isVisible());
}

QTEST_MAIN(FileUnitTest)
#include "FileUnitTest.moc"
