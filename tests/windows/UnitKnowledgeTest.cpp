// What the windows show is what the unit in use holds: a change of unit
// leaves no other unit's value, a failed read leaves no old value, and every
// write ends in a word.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Controls.h"
#include "windows/GSMNumbers.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/widgets/Gauge.h"

#include "../settings/Sample.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using harness::Tool;
using vms::windows::TMainForm;

namespace
{

using namespace vms::windows;

// Units "A" and "B" beside the mouse, each an imitation of its own.
struct Hub {
    Tool tool{false};
    // One imitation per unit, kept here so that the replug case can plug the same imitation back
    // in, with whatever it already holds, under a fresh bus id.
    std::vector<std::shared_ptr<vms::device::ImitationDevice>> units;
    // Bus ids returned by plug, in the same order as units: index 0 is "A" and index 1 is "B". A
    // replug stores its new id here, because later unplugs must use the latest one.
    std::vector<std::string> ids;

    // Plugs the mouse first and then both units, all before the tool is started, so the main form
    // finds all three at once when it starts.
    Hub()
    {
        tool.mouseId = tool.bus.plug(harness::mouseProfile());
        for (const std::u16string serial : {u"A", u"B"}) {
            units.push_back(std::make_shared<vms::device::ImitationDevice>());
            ids.push_back(tool.bus.plug(harness::veltranoProfile(units.back(), serial)));
        }
    }

    // Polls for up to 5 seconds until the main form has a device and that device's serial equals
    // the one given. It returns false on timeout, so callers wrap it in QVERIFY.
    bool inUse(const QString& serial) const
    {
        return QTest::qWaitFor(
            [&] {
                return MainForm->CurrentDevice() != nullptr &&
                       MainForm->SerialInUse() == serial.toStdU16String();
            },
            5000);
    }

    // Matches combo entries by the serial followed by a space, so "B" matches "B ..." but not "BX
    // ...". It calls the activation handler directly for each match instead of simulating a click
    // on the combo.
    void choose(const QString& serial) const
    {
        for (int i = 0; i < MainForm->cbUnits->count(); ++i)
            if (MainForm->cbUnits->itemText(i).startsWith(serial + QStringLiteral(" ")))
                MainForm->cbUnitsActivated(i);
    }
};

// One value of each window, as the window shows it.
struct Shown {
    // Label used in failure messages. It also picks out the phonebook and memory entries by exact
    // text, so renaming one changes which checks skip or drop it.
    const char* name;
    // Read afresh on every call, so it always reports what the window shows now.
    std::function<QString()> value;
};

// Rebuilt on each call. The lambdas dereference the window globals only when invoked, so the list
// can be built before the windows have any values.
std::vector<Shown> shownValues()
{
    return {
        {"GSM broj 1", [] { return frmGSMNumbers->edGSMN1->text(); }},
        {"period releja", [] { return frmIzlazi->edRelayDelay->text(); }},
        {"koeficijent K", [] { return frmADSettings->edKoefKCh1->text(); }},
        {"koeficijent K kanala 2", [] { return frmADSettings->edKoefKCh2->text(); }},
        {"analogni alarm", [] { return frmAlarmi->edANAlarmMaxVal->text(); }},
        {"kašnjenje DIN1", [] { return frmAlarmi->edDebounceDelayDIN1->text(); }},
        {"SMS tekst", [] { return frmAlarmi->edSMSDIN1_UP->text(); }},
        {"imenik 1",
         [] {
             // An empty grid has no item at (0, 0); that case becomes an empty string, so "empty"
             // means "nothing shown" for every entry.
             const QTableWidgetItem* item = frmCallPhonebook->Grid1->item(0, 0);
             return item != nullptr ? item->text() : QString();
         }},
        {"memorija",
         [] {
             const QTableWidgetItem* item = frmMemory->Grid1->item(0, 0);
             return item != nullptr ? item->text() : QString();
         }},
    };
}

// Reads every window of the unit in use; true once all have their values.
bool readEverything(Tool& tool)
{
    // All reads are started before any result is awaited. The single wait below covers them
    // together, with a 30-second limit for the slowest read.
    frmGSMNumbers->btGSMNReadClick();
    frmIzlazi->btReadRelayDelayClick();
    frmADSettings->btGetKoefClick();
    frmAlarmi->btGetAnalogAlarmSettingsClick();
    frmAlarmi->btnGetDINTrigersClick();
    frmAlarmi->GetSMSsClick();
    frmMemory->btReadMemoryClick();
    const bool read = QTest::qWaitFor(
        [] {
            // The phonebook is skipped because nothing here reads it; its first cell is filled
            // only by the write that follows.
            for (const Shown& shown : shownValues())
                if (QStringLiteral("imenik 1") != QLatin1String(shown.name) &&
                    shown.value().isEmpty())
                    return false;
            // A filled field alone is not enough. The memory save button and the two hidden gauges
            // show that the reads have actually finished, not merely shown a first value.
            return frmMemory->btSaveBin->isEnabled() && frmGSMNumbers->sGauge1->isHidden() &&
                   frmAlarmi->gaSMSGauge1->isHidden();
        },
        30000);
    // On timeout the phonebook write is skipped and the caller's QVERIFY fails.
    if (!read)
        return false;
    // The phonebook only while the call function is on; its first record.
    frmCallPhonebook->edCallNmbrField->setText(QStringLiteral("1"));
    frmCallPhonebook->edGSMCallNumber->setText(QStringLiteral("0601234"));
    frmCallPhonebook->btnSetOnePhonebookRecordClick();
    // Succeeds only if the write has settled, the first phonebook cell is filled, and no dialog
    // appeared during the reads or the write.
    return harness::waitIdle() &&
           QTest::qWaitFor(
               [] {
                   const QTableWidgetItem* item = frmCallPhonebook->Grid1->item(0, 0);
                   return item != nullptr && !item->text().isEmpty();
               },
               5000) &&
           tool.dialogs.messages.empty();
}

// Default faults with only silence switched on; the read and write tests both use it.
vms::device::Faults silent()
{
    vms::device::Faults faults;
    faults.silent = true;
    return faults;
}

} // namespace

class UnitKnowledgeTest : public QObject
{
    Q_OBJECT

private slots:
    void aChangeOfUnitLeavesNoValueOfTheLastOne_data();
    void aChangeOfUnitLeavesNoValueOfTheLastOne();
    void everySingleWriteEndsInAWord_data();
    void everySingleWriteEndsInAWord();
    void aFailedReadLeavesNoOldValue_data();
    void aFailedReadLeavesNoOldValue();
    void anEmptiedSmsTextIsToldNotWritten();
    void aPhonebookWriteCutByAnUnplugSaysSo_data();
    void aPhonebookWriteCutByAnUnplugSaysSo();
};

// "kept" says whether the values read from A must still be shown after the change.
void UnitKnowledgeTest::aChangeOfUnitLeavesNoValueOfTheLastOne_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    QTest::newRow("another unit chosen") << QStringLiteral("choose") << false;
    QTest::newRow("a file opened as a unit") << QStringLiteral("file") << false;
    QTest::newRow("the same unit pulled out and back") << QStringLiteral("replug") << true;
    QTest::newRow("another USB device plugged") << QStringLiteral("mouse") << true;
}

void UnitKnowledgeTest::aChangeOfUnitLeavesNoValueOfTheLastOne()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);

    // A fresh Hub per row, so each row starts with its own bus and imitations.
    Hub hub;
    // Alone, so that no other unit is taken in its place while it is away.
    if (change == QStringLiteral("replug"))
        hub.tool.bus.unplug(hub.ids[1]);
    hub.tool.start();
    QVERIFY(hub.inUse(QStringLiteral("A")));
    // Turned off before the reads.
    MainForm->cbGetStatusAuto->setChecked(false);
    QVERIFY(readEverything(hub.tool));

    // Declared outside the branches so the written file outlives the open call and the checks that
    // follow.
    QTemporaryDir dir;
    if (change == QStringLiteral("choose")) {
        hub.choose(QStringLiteral("B"));
        QVERIFY(hub.inUse(QStringLiteral("B")));
    } else if (change == QStringLiteral("file")) {
        // Writes a settings file with every field set. It then queues its name as the answer to
        // the open dialog, so actOpenFileClick opens it without asking the user.
        const QString name = dir.filePath(QStringLiteral("drugi.vmset.json"));
        vms::settings::writeSettingsFile(std::filesystem::path(name.toStdU16String()),
                                         vms::settings::test::everyFieldSetFile());
        hub.tool.dialogs.openNames = {name};
        MainForm->actOpenFileClick();
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->FileInUse(), 5000);
    } else if (change == QStringLiteral("replug")) {
        // Waiting for CurrentDevice to become null first makes sure the form saw the removal
        // before the same imitation is plugged back in.
        hub.tool.bus.unplug(hub.ids[0]);
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->CurrentDevice() == nullptr, 5000);
        hub.ids[0] = hub.tool.bus.plug(harness::veltranoProfile(hub.units[0], u"A"));
        QVERIFY(hub.inUse(QStringLiteral("A")));
    } else {
        // The mouse id is not kept. The 300 ms wait lets the form react to the new device before
        // it is checked that A is still in use.
        hub.tool.bus.plug(harness::mouseProfile());
        QTest::qWait(300);
        QVERIFY(hub.inUse(QStringLiteral("A")));
    }

    for (const Shown& shown : shownValues()) {
        // The memory image is dropped even for the same unit: it may have
        // changed while away.
        const bool expectKept = kept && !(change == QStringLiteral("replug") &&
                                          QLatin1String(shown.name) == QLatin1String("memorija"));
        // Passes when the field is empty and no value was expected, or when it is non-empty and a
        // value was expected. A failure prints the name and the value shown.
        QVERIFY2(shown.value().isEmpty() != expectKept,
                 qPrintable(QStringLiteral("%1: \"%2\"").arg(shown.name, shown.value())));
    }
    if (!kept) {
        // Shown as not read, and not written unread.
        QCOMPARE(frmGSMNumbers->edGSMN1->placeholderText(), QStringLiteral("nije pročitano"));
        QVERIFY(!frmGSMNumbers->edGSMN1->isEnabled());
        QCOMPARE(frmIzlazi->edRelayDelay->placeholderText(), QStringLiteral("nije pročitano"));
        QVERIFY(!frmMemory->btSaveBin->isEnabled());
        QVERIFY(frmCallPhonebook->lbWriteNote->text().isEmpty());
        QVERIFY(hub.tool.dialogs.messages.empty());

        // With no number read there is nothing to write: no note of success.
        frmGSMNumbers->lbWriteNote->clear();
        frmGSMNumbers->btGSMNWriteClick();
        QVERIFY(harness::waitIdle());
        QVERIFY(frmGSMNumbers->lbWriteNote->text().isEmpty());
        // The one message must be the warning that nothing was read; it is cleared so the final
        // check below holds for every row.
        QCOMPARE(hub.tool.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(hub.tool.dialogs.messages.front().text,
                 QStringLiteral("Nijedan broj nije pročitan, pa nijedan nije upisan: prvo "
                                "pročitajte brojeve."));
        hub.tool.dialogs.messages.clear();
    }
    QVERIFY(hub.tool.dialogs.messages.empty());
}

void UnitKnowledgeTest::everySingleWriteEndsInAWord_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("fault");
    // Four writes times four outcomes gives sixteen rows.
    QTest::addColumn<QString>("message"); // its start; empty: the quiet line

    const QStringList writes = {QStringLiteral("relay"), QStringLiteral("coefficients"),
                                QStringLiteral("analog alarm"), QStringLiteral("digital inputs")};
    for (const QString& write : writes) {
        QTest::addRow("%s held", qPrintable(write)) << write << QString() << QString();
        QTest::addRow("%s, silent unit", qPrintable(write))
            << write << QStringLiteral("silent")
            << QStringLiteral("Nema odgovora iz uređaja.\nUpisano: ništa.\nPoslato, nije "
                              "potvrđeno: ");
        QTest::addRow("%s, unplugged", qPrintable(write))
            << write << QStringLiteral("unplug")
            << QStringLiteral("Uređaj nije prisutan.\nUpisano: ništa.\nPoslato, nije potvrđeno: ");
        QTest::addRow("%s, value not kept", qPrintable(write))
            << write << QStringLiteral("keep old")
            << QStringLiteral("Uređaj nije zadržao upisanu vrednost: ");
    }
}

// The writes the unit does not acknowledge are read back: silence, an
// unplug or a unit that keeps its old value each end in one message; a
// write that held ends in the quiet line.
void UnitKnowledgeTest::everySingleWriteEndsInAWord()
{
    QFETCH(QString, write);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    // The tool is a plain single-unit one; startQuiet must succeed before any window is touched.
    Tool tool;
    QVERIFY(tool.startQuiet());
    std::function<void()> click;
    QLabel* note = nullptr;
    if (write == QStringLiteral("relay")) {
        frmIzlazi->edRelayDelay->setText(QStringLiteral("42"));
        click = [] { frmIzlazi->btSetRelayDelayClick(); };
        note = frmIzlazi->lbWriteNote;
    } else if (write == QStringLiteral("coefficients")) {
        // These three writes first read their group and wait for a value, so the other fields of
        // the group hold values that were read.
        frmADSettings->btGetKoefClick();
        QTRY_VERIFY_WITH_TIMEOUT(!frmADSettings->edKoefKCh1->text().isEmpty(), 5000);
        // Built with the locale's decimal separator, giving for example "2,5" or "2.5", so the
        // window parses it as two and a half.
        frmADSettings->edKoefKCh1->setText(
            QStringLiteral("2") + QChar(vms::windows::decimalSeparator()) + QStringLiteral("5"));
        click = [] { frmADSettings->btSetKoefClick(); };
        note = frmADSettings->lbWriteNote;
    } else if (write == QStringLiteral("analog alarm")) {
        frmAlarmi->btGetAnalogAlarmSettingsClick();
        QTRY_VERIFY_WITH_TIMEOUT(!frmAlarmi->edANAlarmMaxVal->text().isEmpty(), 5000);
        frmAlarmi->edANVremePonavljanja->setText(QStringLiteral("17"));
        click = [] { frmAlarmi->btSetAnalogAlarmSettingsClick(); };
        note = frmAlarmi->lbWriteNote;
    } else {
        frmAlarmi->btnGetDINTrigersClick();
        QTRY_VERIFY_WITH_TIMEOUT(!frmAlarmi->edDebounceDelayDIN1->text().isEmpty(), 5000);
        frmAlarmi->edDebounceDelayDIN2->setText(QStringLiteral("9"));
        click = [] { frmAlarmi->btnSetDINTrigersClick(); };
        note = frmAlarmi->lbWriteNote;
    }
    // Nothing has warned during setup, so the single message counted later can only come from the
    // write.
    QVERIFY(tool.dialogs.messages.empty());

    if (fault == QStringLiteral("silent")) {
        tool.device->setFaults(silent());
    } else if (fault == QStringLiteral("keep old")) {
        vms::device::Faults keep;
        keep.keepOldValues = true;
        tool.device->setFaults(keep);
    } else if (fault == QStringLiteral("unplug")) {
        // Pulled out while the read-back is awaited.
        tool.device->setLatency(std::chrono::milliseconds(400));
        // The 150 ms timer fires while the 400 ms latency still holds back the unit's reply.
        // Capturing tool by reference is fine because waitIdle keeps the test inside this scope
        // until the timer has fired.
        QTimer::singleShot(150, [&tool] { tool.bus.unplug(tool.deviceId); });
    }
    click();
    QVERIFY(harness::waitIdle());

    // A row with an empty message is the success row: no dialog appears, and the note names where
    // the value was written and verified.
    if (message.isEmpty()) {
        QVERIFY(tool.dialogs.messages.empty());
        QVERIFY2(note->text().startsWith(QStringLiteral("Upisano i provereno u ")),
                 qPrintable(note->text()));
        return;
    }
    // Exactly one warning, checked only by its start, because its end names the unconfirmed value.
    // The note stays empty, so no success is claimed alongside the warning.
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("warning"));
    QVERIFY2(tool.dialogs.messages[0].text.startsWith(message),
             qPrintable(tool.dialogs.messages[0].text));
    QVERIFY(note->text().isEmpty());
}

void UnitKnowledgeTest::aFailedReadLeavesNoOldValue_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // Five reads times two faults gives ten rows.
    for (const QString& read :
         {QStringLiteral("relay"), QStringLiteral("coefficients"), QStringLiteral("analog alarm"),
          QStringLiteral("digital inputs"), QStringLiteral("analog SMS text")}) {
        QTest::addRow("%s, silent unit", qPrintable(read))
            << read << QStringLiteral("silent")
            << QStringLiteral("Nema odgovora iz uređaja: podešavanja nisu pročitana.");
        QTest::addRow("%s, unplugged", qPrintable(read))
            << read << QStringLiteral("unplug")
            << QStringLiteral("Uređaj je izvučen: podešavanja nisu pročitana.");
    }
}

void UnitKnowledgeTest::aFailedReadLeavesNoOldValue()
{
    QFETCH(QString, read);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    Tool tool;
    QVERIFY(tool.startQuiet());
    QLineEdit* field = nullptr;
    std::function<void()> click;
    if (read == QStringLiteral("relay")) {
        field = frmIzlazi->edRelayDelay;
        click = [] { frmIzlazi->btReadRelayDelayClick(); };
    } else if (read == QStringLiteral("coefficients")) {
        field = frmADSettings->edKoefNCh1;
        click = [] { frmADSettings->btGetKoefClick(); };
    } else if (read == QStringLiteral("analog alarm")) {
        field = frmAlarmi->edANAlarmMinVal;
        click = [] { frmAlarmi->btGetAnalogAlarmSettingsClick(); };
    } else if (read == QStringLiteral("digital inputs")) {
        field = frmAlarmi->edDebounceDelayDIN3;
        click = [] { frmAlarmi->btnGetDINTrigersClick(); };
    } else {
        field = frmADSettings->edSMSAnalog1;
        click = [] { frmADSettings->sBitBtn1Click(); };
    }
    // A first read must succeed, so there is an old value that the failed read has to remove.
    click();
    QTRY_VERIFY_WITH_TIMEOUT(!field->text().isEmpty(), 5000);

    if (fault == QStringLiteral("silent")) {
        tool.device->setFaults(silent());
        click();
    } else {
        // The click starts a read slowed to 500 ms, and the unplug follows at once, so the unit
        // disappears before its reply arrives.
        tool.device->setLatency(std::chrono::milliseconds(500));
        click();
        tool.bus.unplug(tool.deviceId);
    }
    // Waits until exactly one message exists, then requires its exact text, an emptied field, and
    // the not-read placeholder in place of the old value.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tool.dialogs.messages.size()), 1, 5000);
    QCOMPARE(tool.dialogs.messages[0].text, message);
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->placeholderText(), QStringLiteral("nije pročitano"));
}

void UnitKnowledgeTest::anEmptiedSmsTextIsToldNotWritten()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    // The texts are read first, and the test waits until the gauge is hidden and the DIN2
    // rising-edge text is filled, so the saved value is what the unit holds.
    frmAlarmi->GetSMSsClick();
    QTRY_VERIFY_WITH_TIMEOUT(
        frmAlarmi->gaSMSGauge1->isHidden() && !frmAlarmi->edSMSDIN2_UP->text().isEmpty(), 5000);
    const QString before = frmAlarmi->edSMSDIN2_UP->text();
    frmAlarmi->edSMSDIN2_UP->clear();
    // Writes all texts with one of them emptied. The expected warning names only that one slot.
    frmAlarmi->SetSMSsClick();
    QVERIFY(harness::waitIdle());

    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst za: "
                            "Digitalni ulaz 2 UZLAZNA IVICA."));
    // The write still ends in its success note; the warning is shown in addition to it.
    QVERIFY(frmAlarmi->lbWriteNote->text().startsWith(QStringLiteral("Upisano i potvrđeno u ")));
    // The unit indeed keeps it.
    frmAlarmi->GetSMSsClick();
    // Reading again must bring back the text saved before clearing, which shows the empty text
    // never reached the unit.
    QTRY_COMPARE_WITH_TIMEOUT(frmAlarmi->edSMSDIN2_UP->text(), before, 5000);
}

void UnitKnowledgeTest::aPhonebookWriteCutByAnUnplugSaysSo_data()
{
    QTest::addColumn<bool>("anotherUnit");
    QTest::newRow("the only unit") << false;
    // The other unit comes into use at once: still the unit written to is gone.
    QTest::newRow("another unit takes over") << true;
}

void UnitKnowledgeTest::aPhonebookWriteCutByAnUnplugSaysSo()
{
    QFETCH(bool, anotherUnit);
    Tool tool;
    // A second unit with its own fresh imitation is plugged before start, so it can take over once
    // the first one is unplugged.
    if (anotherUnit)
        tool.bus.plug(harness::veltranoProfile(std::make_shared<vms::device::ImitationDevice>(),
                                               u"VM8-SIM-0002"));
    QVERIFY(tool.startQuiet());
    // Record number 5 is what makes the warning end in "Imenik 5".
    frmCallPhonebook->edCallNmbrField->setText(QStringLiteral("5"));
    frmCallPhonebook->edGSMCallNumber->setText(QStringLiteral("0601234"));
    // A 400 ms latency with an unplug after 150 ms cuts the phonebook write before the unit
    // confirms it.
    tool.device->setLatency(std::chrono::milliseconds(400));
    QTimer::singleShot(150, [&tool] { tool.bus.unplug(tool.deviceId); });
    frmCallPhonebook->btnSetOnePhonebookRecordClick();
    QVERIFY(harness::waitIdle());

    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Uređaj nije prisutan.\nUpisano: ništa.\nPoslato, nije potvrđeno: "
                            "Imenik 5."));
    // Neither row may leave a success note, even when another unit is in use by the time the write
    // ends.
    QVERIFY(frmCallPhonebook->lbWriteNote->text().isEmpty());
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(UnitKnowledgeTest)
#include "UnitKnowledgeTest.moc"
