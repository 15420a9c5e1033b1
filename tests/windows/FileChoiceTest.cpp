// The file dialogs: settings files under either name, the folder of each
// kind of file remembered, a name the user gave kept, and a save that ends
// in a quiet line rather than a box.

#include "Harness.h"

#include "windows/Memory.h"
#include "windows/SettingsFile.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/StatusBar.h"

#include "../settings/Sample.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Action = std::function<void()>;
using Shown = std::function<QString()>;
// Registering the two std::function aliases as metatypes lets QTest data columns carry them. Each
// row can then supply its own action to trigger and its own getter for the text the window shows
// afterwards.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Shown)

using harness::Tool;
using vms::windows::frmMemory;
using vms::windows::frmSettingsFile;
using vms::windows::MainForm;

namespace
{

// This is the exact filter expected on every settings open and save request. The first entry
// accepts both the .vmset.json suffix and a bare .json, and the second accepts all files. It is
// compared as a whole string, so any change to the wording or the order of entries fails these
// tests.
const QString kSettingsFilter =
    QStringLiteral("Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)");

std::filesystem::path fsPath(const QString& name)
{
    // Converting through UTF-16 keeps non-ASCII characters in the temporary paths intact when they
    // become std::filesystem paths.
    return std::filesystem::path(name.toStdU16String());
}

// "Sačuvano u 17:02:13: name", the time of the save.
bool savedLine(const QString& text, const QString& name)
{
    // The name is escaped, so the dot in "memorija.bin" matches only a dot. The pattern is
    // anchored at both ends, so extra text on either side fails. For example, "Sačuvano u
    // 09:05:00: memorija.bin" matches, but "Sačuvano u 9:05:00: memorija.bin" does not.
    const QRegularExpression line(QStringLiteral("^Sačuvano u \\d\\d:\\d\\d:\\d\\d: %1$")
                                      .arg(QRegularExpression::escape(name)));
    return line.match(text).hasMatch();
}

// "Save BIN" saves what a whole read of the memory brought.
void readMemoryAndSave()
{
    frmMemory->btReadMemoryClick();
    // Save BIN is clicked only after the gauge hides within 10 s, which means the read has ended.
    // If the gauge never hides, nothing is saved, and the caller's check that the file exists
    // fails.
    if (QTest::qWaitFor([] { return frmMemory->sGauge1->isHidden(); }, 10000))
        frmMemory->btSaveBinClick();
}

} // namespace

class FileChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void openDialogsOfferBothNames_data();
    void openDialogsOfferBothNames();
    void eachKindOfFileKeepsItsFolder();
    void savesEndInAQuietLine_data();
    void savesEndInAQuietLine();
};

void FileChoiceTest::openDialogsOfferBothNames_data()
{
    QTest::addColumn<Action>("open");
    QTest::newRow("Otvori fajl bez uređaja…") << Action([] { MainForm->actOpenFile->trigger(); });
    QTest::newRow("Upiši iz fajla…") << Action([] { frmSettingsFile->btWriteFromFileClick(); });
    QTest::newRow("Uporedi sa fajlom…")
        << Action([] { frmSettingsFile->btCompareWithFileClick(); });
}

void FileChoiceTest::openDialogsOfferBothNames()
{
    QFETCH(Action, open);
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    open();
    // Exactly one open request proves the action asked the dialog once. The filter check then
    // applies the same rule to all three entry points of the data rows.
    QCOMPARE(tool.dialogs.openRequests.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.openRequests[0].filter, kSettingsFilter);
}

void FileChoiceTest::eachKindOfFileKeepsItsFolder()
{
    QTemporaryDir settings;
    QTemporaryDir images;
    const QString plain = settings.filePath(QStringLiteral("kotlarnica.json"));
    // writeSettingsFile's result is negated, so a truthy result stops the test before the tool
    // starts.
    QVERIFY(
        !vms::settings::writeSettingsFile(fsPath(plain), vms::settings::test::everyFieldSetFile()));

    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    // A file named x.json opens like any other.
    tool.dialogs.openNames = {plain};
    frmSettingsFile->btCompareWithFileClick();
    // The comparison runs until Running() turns false. Waiting for that makes the message count
    // below cover the whole comparison. Zero messages means the plain .json file was read without
    // an error box.
    QTRY_VERIFY_WITH_TIMEOUT(!frmSettingsFile->Running(), 20000);
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{0});

    tool.dialogs.saveNames = {images.filePath(QStringLiteral("memorija.bin"))};
    readMemoryAndSave();
    QVERIFY(QFileInfo::exists(images.filePath(QStringLiteral("memorija.bin"))));

    // Each dialog opens where the last file of its kind was chosen.
    MainForm->actOpenFile->trigger();
    // The open dialog must start in the settings folder even though Save BIN has just used the
    // image folder. This shows the two kinds of file keep separate folders.
    QCOMPARE(tool.dialogs.openRequests.back().directory, QDir(settings.path()).absolutePath());
    frmMemory->btSaveBinClick();
    QCOMPARE(tool.dialogs.saveRequests.back().directory, QDir(images.path()).absolutePath());
    frmSettingsFile->btSaveToFileClick();
    QTRY_VERIFY_WITH_TIMEOUT(!frmSettingsFile->Running(), 20000);
    // The save request's directory goes through QFileInfo, and its parent is compared. The field
    // must therefore hold a path inside the settings folder, not the folder itself.
    QCOMPARE(QFileInfo(tool.dialogs.saveRequests.back().directory).absolutePath(),
             QDir(settings.path()).absolutePath());
    QCOMPARE(tool.dialogs.saveRequests.back().filter, kSettingsFilter);
}

void FileChoiceTest::savesEndInAQuietLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Action>("save");
    // Where the window tells it.
    QTest::addColumn<Shown>("line");
    // Each row gives the name the save dialog answers with, the action that saves, and where the
    // resulting line appears.
    QTest::newRow("Save BIN") << "memorija.bin" << Action(readMemoryAndSave)
                              << Shown([] { return frmMemory->lbMemorySaved->text(); });
    // In this row the answer is the open file's own name, so the save writes back over the file
    // that was opened.
    QTest::newRow("Sačuvaj fajl") << "otvoren.vmset.json"
                                  << Action([] { MainForm->actSaveFile->trigger(); })
                                  << Shown([] { return MainForm->StatusBar1->currentMessage(); });
    // Named x.json by the user, the file keeps the name.
    QTest::newRow("Sačuvaj kao… x.json")
        << "kotlarnica.json" << Action([] { MainForm->actSaveFileAs->trigger(); })
        << Shown([] { return MainForm->StatusBar1->currentMessage(); });
}

void FileChoiceTest::savesEndInAQuietLine()
{
    QFETCH(QString, name);
    QFETCH(Action, save);
    QFETCH(Shown, line);

    QTemporaryDir folder;
    const QString opened = folder.filePath(QStringLiteral("otvoren.vmset.json"));
    QVERIFY(!vms::settings::writeSettingsFile(fsPath(opened),
                                              vms::settings::test::everyFieldSetFile()));
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    tool.dialogs.openNames = {opened};
    // The file is opened first, so that Save and Save As have a file in use to act on.
    MainForm->actOpenFile->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(MainForm->FileInUse(), 5000);

    const QString path = folder.filePath(name);
    tool.dialogs.saveNames = {path};
    save();
    QVERIFY(QFileInfo::exists(path));
    // No messages means no box was shown. The next check then requires the quiet line, and prints
    // the actual text if it differs.
    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY2(savedLine(line(), name), qPrintable(line()));
}

QTEST_MAIN(FileChoiceTest)
#include "FileChoiceTest.moc"
