// The call phonebook window on the virtual bus with the imitation device:
// call function switch, the chained read into the grid, row selection, the
// acknowledged write of one record with its read-back.

#include "Harness.h"

#include "windows/CallPhonebook.h"
#include "windows/widgets/Gauge.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

using harness::countCode;
using harness::Tool;
using vms::windows::TfrmCallPhonebook;

namespace
{

using Reply = std::array<std::uint8_t, 64>;
using Bytes = std::vector<std::uint8_t>;

// Warning text expected when a write gets no answer. It is compared as exact text, so its spelling
// must match the window's word for word.
const QString kNoAnswer = QStringLiteral("Nema odgovora iz uredjaja!");

// A "GC" reply laid out by its byte table: index 2-3, number from 4, note
// from 20, flag at 27. Texts are raw bytes so a test can overrun a field.
Reply gcReply(std::uint8_t indexHigh, std::uint8_t indexLow, const QByteArray& number,
              const QByteArray& note, std::uint8_t flag)
{
    // Zero-initialised, so any byte not set below is zero: an empty number or note is a field that
    // ends at once, and a shorter text is followed by a zero inside its field.
    Reply r{};
    r[0] = 'G';
    r[1] = 'C';
    r[2] = indexHigh;
    r[3] = indexLow;
    // The number field is bytes 4 to 19, sixteen bytes. The copy stops before 20 even for a longer
    // text, so a 16-character number fills the field with no zero before the note begins at 20.
    for (int i = 0; i < number.size() && 4 + i < 20; ++i)
        r[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(number[i]);
    // The note field is bytes 20 to 26, seven bytes. A seven-character note such as "ABCDEFG"
    // leaves no zero before the flag, and the data rows expect the cell to show only the first
    // six.
    for (int i = 0; i < note.size() && 20 + i < 27; ++i)
        r[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(note[i]);
    // The data rows show that only flag 1 reads as AKTIVAN; 0 and 2 both read as NEAKTIVAN.
    r[27] = flag;
    return r;
}

// Every test reaches the window through this global, which started() or an explicit sBitBtn3Click
// has made visible first.
TfrmCallPhonebook* phonebook()
{
    return vms::windows::frmCallPhonebook;
}

QString cell(int row, int column)
{
    // An absent item yields an empty string rather than a null dereference, so whole rows can be
    // compared without knowing which cells exist.
    const QTableWidgetItem* item = phonebook()->Grid1->item(row, column);
    return item != nullptr ? item->text() : QString();
}

QStringList rowTexts(int row)
{
    return {cell(row, 0), cell(row, 1), cell(row, 2)};
}

void setRow(int row, const QStringList& texts)
{
    // Writes into the existing items directly, so it relies on every cell of the 100 by 3 grid
    // having an item. QStringList::value gives an empty string for a missing column.
    for (int column = 0; column < 3; ++column)
        phonebook()->Grid1->item(row, column)->setText(texts.value(column));
}

// Start-up is over once the initial notification's rebuild has asked for the
// firmware again; then the phonebook window is shown.
bool started(Tool& tool)
{
    tool.start();
    if (!QTest::qWaitFor(
            [&] {
                // Requires both a current device and at least two firmware requests: the start-up
                // one and the one the rebuild sends.
                return vms::windows::MainForm->CurrentDevice() != nullptr &&
                       countCode(*tool.device, 'G', 'F') >= 2;
            },
            5000))
        return false;
    // Opens the phonebook window from the main form.
    vms::windows::MainForm->sBitBtn3Click();
    return QTest::qWaitForWindowExposed(phonebook(), 5000);
}

// Every report the window sent before this call has reached the device once
// a firmware request sent now has: the bus delivers in order.
bool delivered(Tool& tool)
{
    // Count before asking, so the wait ends only on the new request. Because the bus delivers in
    // order, every earlier report is then in the device log and counts of other codes are final.
    const int before = countCode(*tool.device, 'G', 'F');
    vms::windows::MainForm->btFirmwareInfoClick();
    return QTest::qWaitFor([&] { return countCode(*tool.device, 'G', 'F') > before; }, 5000);
}

// Bytes 1 and 2 of each logged report hold the two-letter code, and the payload starts at byte 3.
// The size guard keeps short reports from being indexed past their end.
std::vector<Bytes> reportsWithCode(const Tool& tool, char a, char b)
{
    std::vector<Bytes> out;
    for (const Bytes& report : tool.device->receivedReports())
        if (report.size() >= 3 && report[1] == a && report[2] == b)
            out.push_back(report);
    return out;
}

int indexOf(const Bytes& request)
{
    // The record index is big-endian in payload bytes 3 and 4. For example, bytes 0 and 7 give 7,
    // and bytes 1 and 4 give 260.
    return request[3] * 256 + request[4];
}

void clickCell(int row, int column)
{
    // Scrolling first keeps visualItemRect inside the viewport; without it a click on a low row
    // such as 99 would land outside the visible area.
    QTableWidget* grid = phonebook()->Grid1;
    grid->scrollToItem(grid->item(row, column));
    const QRect rect = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void clickGutter(int row)
{
    QTableWidget* grid = phonebook()->Grid1;
    grid->scrollToItem(grid->item(row, 0));
    QHeaderView* gutter = grid->verticalHeader();
    // Clicks the middle of the row's section in the vertical header. The position is taken after
    // scrolling, so sectionViewportPosition refers to the visible section.
    const QPoint at(gutter->width() / 2,
                    gutter->sectionViewportPosition(row) + gutter->sectionSize(row) / 2);
    QTest::mouseClick(gutter->viewport(), Qt::LeftButton, {}, at);
}

void showReply(const Reply& reply)
{
    // Feeds a 64-byte reply straight into ShowRead as if the current device had sent it, without
    // any request on the bus. This lets a test drive the reply path with any byte layout.
    vms::windows::MainForm->ShowRead(vms::windows::MainForm->CurrentDevice(), 0, reply.data(), 64);
}

} // namespace

// QtTest runs these slots in declaration order, and each _data slot supplies rows to the slot of
// the same name. Every test builds its own Tool, so no device state carries over between them.
class CallPhonebookTest : public QObject
{
    Q_OBJECT

private slots:
    void silentOrStoppedReadShowsRowsNotRead_data();
    void silentOrStoppedReadShowsRowsNotRead();
    void windowAndControls();
    void fullReadFillsEveryRowFromTheDevice();
    void replyFillsTheRowOfItsLowIndexByte_data();
    void replyFillsTheRowOfItsLowIndexByte();
    void selectingRowFillsEdits_data();
    void selectingRowFillsEdits();
    void gutterClickOnCurrentRowTakesEditedCells();
    void writeSendsRecordAndReadsItBack_data();
    void writeSendsRecordAndReadsItBack();
    void writeRefusesWhatTheRecordCannotHold_data();
    void writeRefusesWhatTheRecordCannotHold();
    void replacementIsOfferedOnlyWhenItFits_data();
    void replacementIsOfferedOnlyWhenItFits();
    void silentDeviceTimesOutOnceWithoutReadBack();
    void writeDuringFullReadEndsTheRead();
    void noteColour_data();
    void noteColour();
    void withoutDeviceButtonsSendNothing();
    void panelFollowsCallFunction();
};

void CallPhonebookTest::windowAndControls()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();

    QCOMPARE(w->windowTitle(), QStringLiteral("Call Numbers Phonebook"));
    QTableWidget* grid = w->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    QCOMPARE(grid, w->Grid1);
    // 100 rows, one per record, with number, note and active columns.
    QCOMPARE(grid->rowCount(), 100);
    QCOMPARE(grid->columnCount(), 3);
    const std::array<std::pair<const char*, int>, 3> columns = {
        {{"Broj telefona", 120}, {"Napomena", 100}, {"Aktivan", 80}}};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), QString::fromUtf8(columns[c].first));
        // The active column widens where the font needs it for its words.
        if (c == 2)
            QVERIFY(grid->columnWidth(c) >= columns[c].second);
        else
            QCOMPARE(grid->columnWidth(c), columns[c].second);
    }
    // Column 2 must be wider than the font's advance for NEAKTIVAN, the longer of its two words.
    QVERIFY(grid->columnWidth(2) >
            grid->fontMetrics().horizontalAdvance(QStringLiteral("NEAKTIVAN")));
    // A fixed gutter width, with 1-based row labels running from 1 to 100.
    QCOMPARE(grid->verticalHeader()->width(), 40);
    QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(grid->model()->headerData(99, Qt::Vertical).toString(), QStringLiteral("100"));

    const std::array<std::pair<const char*, const char*>, 4> buttons = {{
        {"btnEnableCallFunction", "Uključi Call funkciju"},
        {"btnDissableCallFunction", "Isključi Call funkciju"},
        {"btnPhonebookRead", "Pročitaj"},
        {"btnSetOnePhonebookRecord", "Upiši"},
    }};
    for (const auto& [name, caption] : buttons) {
        const auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button != nullptr, name);
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    }
    QVERIFY(w->btnPhonebookRead->font().bold());
    QVERIFY(w->btnSetOnePhonebookRecord->font().bold());
    QVERIFY(w->cbCallNmbrAktivan->font().bold());
    QCOMPARE(w->cbCallNmbrAktivan->text(), QStringLiteral("Aktivan"));

    const std::array<std::pair<const char*, const char*>, 5> labels = {{
        {"sLabel3", "Polje za upis:"},
        {"sLabel1", "Broj telefona:"},
        {"sLabel4", "Max 15 chars"},
        {"sLabel2", "Napomena:"},
        {"sLabel5", "Max 6 chars"},
    }};
    for (const auto& [name, caption] : labels) {
        const auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label != nullptr, name);
        QCOMPARE(label->text(), QString::fromUtf8(caption));
    }
    for (const char* name : {"edCallNmbrField", "edGSMCallNumber", "edCallNapomena"})
        QVERIFY2(w->findChild<QLineEdit*>(QString::fromLatin1(name)) != nullptr, name);
    QVERIFY(w->edCallNmbrField->isReadOnly());
    // The edits keep the default QLineEdit length limit, so typing is not cut short; length limits
    // are enforced only when writing, as later tests check.
    QCOMPARE(w->edGSMCallNumber->maxLength(), QLineEdit().maxLength());
    QCOMPARE(w->edCallNapomena->maxLength(), QLineEdit().maxLength());

    QCOMPARE(w->findChild<vms::windows::Gauge*>(QStringLiteral("sGauge1")), w->sGauge1);
    // The progress gauge stays hidden and at zero until a read starts.
    QVERIFY(w->sGauge1->isHidden());
    QCOMPARE(w->sGauge1->progress(), 0);
    QCOMPARE(w->findChild<QFrame*>(QStringLiteral("panCallNumbers")), w->panCallNumbers);
    // The panel holds the grid but not the call function buttons, so hiding the panel leaves the
    // switch reachable.
    QVERIFY(w->panCallNumbers->isAncestorOf(w->Grid1));
    QVERIFY(!w->panCallNumbers->isAncestorOf(w->btnEnableCallFunction));
}

void CallPhonebookTest::fullReadFillsEveryRowFromTheDevice()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    // The read does not clear the grid; the device's empty record does.
    setRow(50, {QStringLiteral("staro"), QStringLiteral("x"), QStringLiteral("AKTIVAN")});

    QTest::mouseClick(w->btnPhonebookRead, Qt::LeftButton);
    // The gauge appears as soon as the button is clicked, scaled to 100 records.
    QVERIFY(w->sGauge1->isVisible());
    QCOMPARE(w->sGauge1->maximum(), 100);

    QTRY_VERIFY_WITH_TIMEOUT(w->sGauge1->isHidden(), 10000);
    QVERIFY(delivered(tool));
    const std::vector<Bytes> requests = reportsWithCode(tool, 'G', 'C');
    // 101 requests with indices 0 to 100, one more than there are rows. A reply for index 100
    // fills nothing, as the index 100 row of the reply table shows.
    QCOMPARE(requests.size(), std::size_t{101});
    for (int i = 0; i <= 100; ++i)
        QCOMPARE(indexOf(requests[static_cast<std::size_t>(i)]), i);
    QCOMPARE(w->sGauge1->progress(), 100);

    // The imitation device holds three records; every later row comes back empty.
    QCOMPARE(rowTexts(0), QStringList({"+381641234567", "Pera", "AKTIVAN"}));
    QCOMPARE(rowTexts(1), QStringList({"+381652223334", "Mika", "AKTIVAN"}));
    QCOMPARE(rowTexts(2), QStringList({"0113334445", "Kanc", "NEAKTIVAN"}));
    QCOMPARE(rowTexts(3), QStringList({"", "", ""}));
    // Row 50 was set above, so this shows the device's empty record overwrote it.
    QCOMPARE(rowTexts(50), QStringList({"", "", ""}));
    QVERIFY(tool.dialogs.messages.empty());
}

void CallPhonebookTest::replyFillsTheRowOfItsLowIndexByte_data()
{
    QTest::addColumn<int>("indexHigh");
    QTest::addColumn<int>("indexLow");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("flag");
    // -1 means the reply must leave every row as it was.
    QTest::addColumn<int>("row"); // -1: no row changes
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("active") << 0 << 7 << QByteArray("0641112223") << QByteArray("Ana") << 1 << 7
                            << QStringList{"0641112223", "Ana", "AKTIVAN"};
    QTest::newRow("flag 0") << 0 << 0 << QByteArray("0641112223") << QByteArray("") << 0 << 0
                            << QStringList{"0641112223", "", "NEAKTIVAN"};
    QTest::newRow("flag 2 is not active")
        << 0 << 99 << QByteArray("0641112223") << QByteArray("Ana") << 2 << 99
        << QStringList{"0641112223", "Ana", "NEAKTIVAN"};
    QTest::newRow("empty number, flag 1")
        << 0 << 5 << QByteArray("") << QByteArray("Ana") << 1 << 5 << QStringList{"", "Ana", ""};
    QTest::newRow("number runs over its terminator")
        << 0 << 8 << QByteArray("1234567890123456") << QByteArray("Ana") << 1 << 8
        << QStringList{"1234567890123456", "Ana", "AKTIVAN"};
    QTest::newRow("note runs over its terminator")
        << 0 << 9 << QByteArray("064") << QByteArray("ABCDEFG") << 1 << 9
        << QStringList{"064", "ABCDEF", "AKTIVAN"};
    QTest::newRow("byte shows as its character")
        << 0 << 10 << QByteArray("064") << QByteArray("Ren\xe9") << 1 << 10
        << QStringList{"064", QStringLiteral("René"), "AKTIVAN"};
    // Index 1,4 is 260, yet it fills row 4: only the low byte picks the row.
    QTest::newRow("high byte ignored") << 1 << 4 << QByteArray("064") << QByteArray("") << 1 << 4
                                       << QStringList{"064", "", "AKTIVAN"};
    // A low byte of 100 or more names no row. This holds for 0,100, for 1,100 (356) and for 0,255,
    // and none of them change the grid.
    QTest::newRow("index 100") << 0 << 100 << QByteArray("064") << QByteArray("x") << 1 << -1
                               << QStringList{};
    QTest::newRow("index 356") << 1 << 100 << QByteArray("064") << QByteArray("x") << 1 << -1
                               << QStringList{};
    QTest::newRow("index 255") << 0 << 255 << QByteArray("064") << QByteArray("x") << 1 << -1
                               << QStringList{};
}

void CallPhonebookTest::replyFillsTheRowOfItsLowIndexByte()
{
    QFETCH(int, indexHigh);
    QFETCH(int, indexLow);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, note);
    QFETCH(int, flag);
    QFETCH(int, row);
    QFETCH(QStringList, shown);

    Tool tool;
    QVERIFY(started(tool));
    // Filling every row with the same marker makes a write to the wrong row show up in the
    // comparison below.
    const QStringList old = {QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    for (int r = 0; r < 100; ++r)
        setRow(r, old);

    showReply(gcReply(static_cast<std::uint8_t>(indexHigh), static_cast<std::uint8_t>(indexLow),
                      number, note, static_cast<std::uint8_t>(flag)));

    for (int r = 0; r < 100; ++r)
        QCOMPARE(rowTexts(r), r == row ? shown : old);
    // A reply nobody asked for does not start a read.
    QVERIFY(phonebook()->sGauge1->isHidden());
    QVERIFY(delivered(tool));
    // The reply must not trigger any record request of its own.
    QCOMPARE(countCode(*tool.device, 'G', 'C'), 0);
}

void CallPhonebookTest::selectingRowFillsEdits_data()
{
    QTest::addColumn<bool>("viaGutter");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("ticked");

    for (const bool viaGutter : {false, true}) {
        const char* how = viaGutter ? "gutter" : "cell";
        QTest::addRow("%s, AKTIVAN", how) << viaGutter << 0 << "AKTIVAN" << true;
        QTest::addRow("%s, NEAKTIVAN", how) << viaGutter << 41 << "NEAKTIVAN" << false;
        QTest::addRow("%s, empty", how) << viaGutter << 99 << "" << false;
        // Only the exact upper-case word ticks the box; lower case counts as not active.
        QTest::addRow("%s, lower case", how) << viaGutter << 12 << "aktivan" << false;
    }
}

void CallPhonebookTest::selectingRowFillsEdits()
{
    QFETCH(bool, viaGutter);
    QFETCH(int, row);
    QFETCH(QString, active);
    QFETCH(bool, ticked);

    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    setRow(row, {QStringLiteral("+38111222333"), QStringLiteral("Posao"), active});
    // Start from the opposite state, so that the selection has to set it.
    w->cbCallNmbrAktivan->setChecked(!ticked);

    if (viaGutter)
        clickGutter(row);
    else
        clickCell(row, 1);

    // The field shows the 1-based record number: row 0 shows 1.
    QCOMPARE(w->edCallNmbrField->text(), QString::number(row + 1));
    QCOMPARE(w->edGSMCallNumber->text(), QStringLiteral("+38111222333"));
    QCOMPARE(w->edCallNapomena->text(), QStringLiteral("Posao"));
    QCOMPARE(w->cbCallNmbrAktivan->isChecked(), ticked);
}

void CallPhonebookTest::gutterClickOnCurrentRowTakesEditedCells()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    // Makes row 4 current, so the later gutter click lands on the current row without moving it.
    clickCell(4, 0);
    QCOMPARE(w->edCallNmbrField->text(), QStringLiteral("5"));

    // Typed into the grid: the current cell does not move, the gutter click
    // alone has to bring the row into the edits.
    setRow(4, {QStringLiteral("0601234567"), QStringLiteral("Novo"), QStringLiteral("AKTIVAN")});
    clickGutter(4);
    QCOMPARE(w->edGSMCallNumber->text(), QStringLiteral("0601234567"));
    QCOMPARE(w->edCallNapomena->text(), QStringLiteral("Novo"));
    QVERIFY(w->cbCallNmbrAktivan->isChecked());
}

void CallPhonebookTest::writeSendsRecordAndReadsItBack_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("record 1") << 0 << "+381601112223"
                              << "Dom" << true << QStringList{"+381601112223", "Dom", "AKTIVAN"};
    // Both fields at their limits: 15 number characters and 6 note characters.
    QTest::newRow("record 100, full fields")
        << 99 << "123456789012345"
        << "Posao1" << false << QStringList{"123456789012345", "Posao1", "NEAKTIVAN"};
    // Empty texts write an empty record, which reads back as an all-blank row even though the box
    // was ticked.
    QTest::newRow("record 3 emptied") << 2 << ""
                                      << "" << true << QStringList{"", "", ""};
}

void CallPhonebookTest::writeSendsRecordAndReadsItBack()
{
    QFETCH(int, row);
    QFETCH(QString, number);
    QFETCH(QString, note);
    QFETCH(bool, active);
    QFETCH(QStringList, shown);

    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    clickCell(row, 0);
    w->edGSMCallNumber->setText(number);
    w->edCallNapomena->setText(note);
    w->cbCallNmbrAktivan->setChecked(active);
    // Clears the log so the counts below include only the write and what follows it.
    tool.device->clearLog();

    QTest::mouseClick(w->btnSetOnePhonebookRecord, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(harness::waitIdle());
    // The row updates only from the read-back, so the comparison waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(row), shown, 5000);
    QVERIFY(w->sGauge1->isHidden());
    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(w->btnSetOnePhonebookRecord->isEnabled());

    QVERIFY(delivered(tool));
    const std::vector<Bytes> writes = reportsWithCode(tool, 'S', 'C');
    QCOMPARE(writes.size(), std::size_t{1});
    const Bytes& sc = writes.front();
    // A report is 65 bytes: byte 0, the code at 1 and 2, then the payload.
    QCOMPARE(sc.size(), std::size_t{65});
    // The expected 32-byte record, starting at report byte 3: index high at 0, index low at 1,
    // number at 2 to 17, note at 18 to 24, flag at 25. For row 99 with "123456789012345" and
    // "Posao1", bytes 2 to 16 and 18 to 23 hold the text, and 17 and 24 stay zero.
    std::array<std::uint8_t, 32> record{};
    record[0] = 0;
    record[1] = static_cast<std::uint8_t>(row);
    for (int i = 0; i < number.size(); ++i)
        record[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(number[i].unicode());
    for (int i = 0; i < note.size(); ++i)
        record[static_cast<std::size_t>(18 + i)] = static_cast<std::uint8_t>(note[i].unicode());
    record[25] = active ? 1 : 0;
    QCOMPARE(Bytes(sc.begin() + 3, sc.begin() + 35), Bytes(record.begin(), record.end()));

    // One read-back of the same record, and nothing after it.
    const std::vector<Bytes> reads = reportsWithCode(tool, 'G', 'C');
    // Exactly one record request follows the write, and it names the written row.
    QCOMPARE(reads.size(), std::size_t{1});
    QCOMPARE(indexOf(reads.front()), row);
}

void CallPhonebookTest::writeRefusesWhatTheRecordCannotHold_data()
{
    // -1 skips the cell click, so the field for the record number stays empty.
    QTest::addColumn<int>("row"); // -1: none selected
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no row selected") << -1 << "0641112223"
                                     << "Ana"
                                     << "Polje za upis je prazno: izaberite red u tabeli.";
    QTest::newRow("number of 16")
        << 3 << "1234567890123456"
        << "Ana"
        << "Broj telefona može imati najviše 15 znakova. Zapis nije upisan.";
    QTest::newRow("note of 7") << 3 << "0641112223"
                               << "Posao12"
                               << "Napomena može imati najviše 6 znakova. Zapis nije upisan.";
    QTest::newRow("note beyond one byte")
        << 3 << "0641112223"
        << "Ωmega"
        << "Napomena sadrži znak „Ω” koji uređaj ne podržava. Zapis nije upisan.";
}

void CallPhonebookTest::writeRefusesWhatTheRecordCannotHold()
{
    QFETCH(int, row);
    QFETCH(QString, number);
    QFETCH(QString, note);
    QFETCH(QString, warning);

    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    if (row >= 0)
        clickCell(row, 0);
    w->edGSMCallNumber->setText(number);
    w->edCallNapomena->setText(note);

    QTest::mouseClick(w->btnSetOnePhonebookRecord, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    // Exactly one warning, and neither a write nor a read-back reaches the device.
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.count(QStringLiteral("warning"), warning), 1);
    QVERIFY(harness::waitIdle());
    QVERIFY(delivered(tool));
    QCOMPARE(countCode(*tool.device, 'S', 'C'), 0);
    QCOMPARE(countCode(*tool.device, 'G', 'C'), 0);
    // Nothing typed is lost.
    QCOMPARE(w->edGSMCallNumber->text(), number);
    QCOMPARE(w->edCallNapomena->text(), note);
}

void CallPhonebookTest::replacementIsOfferedOnlyWhenItFits_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("written"); // empty: nothing is asked or sent
    QTest::addColumn<QString>("refusal"); // the field's tooltip and the warning; empty: none
    // written holds the one-byte form offered in the confirmation. An empty written means the
    // replacement is too long and the write is refused.
    QTest::newRow("Žika fits") << "Žika"
                               << "Zika"
                               << "";
    QTest::newRow("Đorđ fits to the last place") << "Đorđ"
                                                 << "Djordj"
                                                 << "";
    QTest::newRow("Đorđe would be 7") << "Đorđe"
                                      << ""
                                      << "„Đorđe” bi se upisalo kao „Djordje”, 7 znakova, a "
                                         "staje najviše 6.";
}

void CallPhonebookTest::replacementIsOfferedOnlyWhenItFits()
{
    QFETCH(QString, note);
    QFETCH(QString, written);
    QFETCH(QString, refusal);

    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    clickCell(3, 0);
    w->edGSMCallNumber->setText(QStringLiteral("0641112223"));
    w->edCallNapomena->setText(note);
    // The field says it as soon as the text is there, before any write.
    if (!refusal.isEmpty())
        QCOMPARE(w->edCallNapomena->toolTip(), refusal);

    // Answers the single confirmation with yes; the refused case never asks, so this answer goes
    // unused there.
    tool.dialogs.confirmAnswers = {true};
    QTest::mouseClick(w->btnSetOnePhonebookRecord, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    // Either the confirmation or the warning, never both.
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    if (written.isEmpty()) {
        QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("warning"));
        // The warning repeats the field's tooltip after a prefix.
        QCOMPARE(tool.dialogs.messages[0].text, QStringLiteral("Napomena: ") + refusal);
        QCOMPARE(w->edCallNapomena->text(), note);
        QVERIFY(delivered(tool));
        QCOMPARE(countCode(*tool.device, 'S', 'C'), 0);
        return;
    }
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Uređaj ne može da sačuva neka slova. Upisati ovako?\n\n"
                            "Napomena: „%1” → „%2”")
                 .arg(note, written));
    // Accepting puts the replaced text into the edit, and the read-back then shows it in row 3.
    QCOMPARE(w->edCallNapomena->text(), written);
    QTRY_COMPARE_WITH_TIMEOUT(w->Grid1->item(3, 1)->text(), written, 5000);
}

void CallPhonebookTest::silentDeviceTimesOutOnceWithoutReadBack()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    vms::device::Faults faults;
    faults.silent = true;
    // Only SC reports go unanswered, so the firmware requests in delivered() still get replies.
    faults.onlyFor = vms::device::Code{'S', 'C'};
    tool.device->setFaults(faults);
    setRow(4, {QStringLiteral("0641112223"), QStringLiteral("Ana"), QStringLiteral("AKTIVAN")});
    clickCell(4, 0);
    w->edGSMCallNumber->setText(QStringLiteral("0659998887"));

    QTest::mouseClick(w->btnSetOnePhonebookRecord, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.count(QStringLiteral("warning"), kNoAnswer), 1);
    QVERIFY(harness::waitIdle());
    QVERIFY(w->btnSetOnePhonebookRecord->isEnabled());
    QVERIFY(delivered(tool));
    // The write is sent once with no retry, no read-back follows, and the row keeps its old texts.
    QCOMPARE(countCode(*tool.device, 'S', 'C'), 1);
    QCOMPARE(countCode(*tool.device, 'G', 'C'), 0);
    QCOMPARE(rowTexts(4), QStringList({"0641112223", "Ana", "AKTIVAN"}));
}

void CallPhonebookTest::writeDuringFullReadEndsTheRead()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    // Added latency keeps the full read in progress long enough for the write to land during it.
    tool.device->setLatency(std::chrono::milliseconds{10});
    clickCell(2, 0);
    w->edGSMCallNumber->setText(QStringLiteral("0601234567"));
    w->edCallNapomena->setText(QStringLiteral("Novo"));
    w->cbCallNmbrAktivan->setChecked(true);

    QTest::mouseClick(w->btnPhonebookRead, Qt::LeftButton);
    // Waits until at least ten records have been requested, so the read is clearly under way.
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'C') >= 10, 5000);
    QVERIFY(w->sGauge1->isVisible());
    QTest::mouseClick(w->btnSetOnePhonebookRecord, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(harness::waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(w->sGauge1->isHidden(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(2), QStringList({"0601234567", "Novo", "AKTIVAN"}), 5000);
    QVERIFY(delivered(tool));
    const std::vector<Bytes> reads = reportsWithCode(tool, 'G', 'C');
    // Fewer than 101 requests shows the full read stopped early; the last request is the read-back
    // of row 2.
    QVERIFY(reads.size() < 101);
    QCOMPARE(indexOf(reads.back()), 2);
    QVERIFY(tool.dialogs.messages.empty());
}

void CallPhonebookTest::noteColour_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("fromRow"); // else typed
    QTest::addColumn<QColor>("colour");

    // The note edit turns red above six characters and back to black at six or fewer.
    QTest::newRow("6 characters") << ""
                                  << "Posao1" << false << QColor(0, 0, 0);
    QTest::newRow("7 characters") << ""
                                  << "Posao12" << false << QColor(255, 0, 0);
    // Starts from a seven-character note to show the colour returns to black once the text
    // shrinks.
    QTest::newRow("back to 6") << "Posao12"
                               << "Posao1" << false << QColor(0, 0, 0);
    // Cells take any text, so a selected row can bring a long note along.
    QTest::newRow("long note of a row") << ""
                                        << "Predugacko" << true << QColor(255, 0, 0);
    QTest::newRow("short note of a row") << "Predugacko"
                                         << "Kanc" << true << QColor(0, 0, 0);
}

void CallPhonebookTest::noteColour()
{
    QFETCH(QString, before);
    QFETCH(QString, note);
    QFETCH(bool, fromRow);
    QFETCH(QColor, colour);

    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    // Sets the starting text first, so the colour is checked after a change from that state.
    w->edCallNapomena->setText(before);
    if (fromRow) {
        setRow(6, {QStringLiteral("064"), note, QStringLiteral("AKTIVAN")});
        clickCell(6, 0);
    } else {
        w->edCallNapomena->clear();
        // Types key by key, so the colour is re-evaluated on each edit.
        QTest::keyClicks(w->edCallNapomena, note);
    }
    QCOMPARE(w->edCallNapomena->text(), note);
    QCOMPARE(w->edCallNapomena->palette().color(QPalette::Text), colour);
}

void CallPhonebookTest::withoutDeviceButtonsSendNothing()
{
    // No device is attached, so CurrentDevice() stays null.
    Tool tool(false); // nothing plugged in
    tool.start();
    vms::windows::MainForm->sBitBtn3Click();
    QVERIFY(QTest::qWaitForWindowExposed(phonebook(), 5000));
    TfrmCallPhonebook* w = phonebook();
    QVERIFY(vms::windows::MainForm->CurrentDevice() == nullptr);
    clickCell(0, 0);
    w->edGSMCallNumber->setText(QStringLiteral("0641112223"));

    for (QPushButton* button : {w->btnEnableCallFunction, w->btnDissableCallFunction,
                                w->btnPhonebookRead, w->btnSetOnePhonebookRecord})
        QTest::mouseClick(button, Qt::LeftButton);

    // No transmission counted, no dialog shown, and the gauge never appears, whichever button was
    // pressed.
    QCOMPARE(vms::windows::MainForm->TxCnt, std::uint32_t{0});
    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(harness::waitIdle());
    QVERIFY(w->sGauge1->isHidden());
    // With no device the panel stays visible, since no switch state was ever reported.
    QVERIFY(w->panCallNumbers->isVisible());
}

void CallPhonebookTest::panelFollowsCallFunction()
{
    Tool tool;
    QVERIFY(started(tool));
    TfrmCallPhonebook* w = phonebook();
    // The imitation device starts with the call function on.
    QTRY_VERIFY_WITH_TIMEOUT(w->panCallNumbers->isVisible(), 5000); // on in the device
    QVERIFY(w->lbCallFunctionOff->isHidden());
    const QSize withPanel = w->size();

    // Off: the buttons and one line saying why the phonebook is gone, in a
    // window no larger than they need.
    QTest::mouseClick(w->btnDissableCallFunction, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->panCallNumbers->isHidden(), 5000);
    QVERIFY(!w->panCallNumbers->isEnabled());
    QVERIFY(w->btnEnableCallFunction->isVisible());
    QVERIFY(w->lbCallFunctionOff->isVisible());
    QCOMPARE(w->lbCallFunctionOff->text(),
             QStringLiteral("Imenik je dostupan dok je Call funkcija uključena."));
    // The explanatory line sits below the enable button.
    QVERIFY(w->lbCallFunctionOff->y() > w->btnEnableCallFunction->geometry().bottom());
    QVERIFY(w->height() < withPanel.height());

    QTest::mouseClick(w->btnEnableCallFunction, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->panCallNumbers->isVisible(), 5000);
    QVERIFY(w->panCallNumbers->isEnabled());
    QVERIFY(w->lbCallFunctionOff->isHidden());
    // Switching back restores exactly the size the window had with the panel.
    QCOMPARE(w->size(), withPanel);

    QVERIFY(delivered(tool));
    const std::vector<Bytes> switches = reportsWithCode(tool, 'S', 'D');
    QCOMPARE(switches.size(), std::size_t{2});
    // Two SD reports in click order: 'E',0 for the disable click, then 'E',1 for the enable click.
    QCOMPARE(Bytes(switches[0].begin() + 3, switches[0].begin() + 5), Bytes({'E', 0}));
    QCOMPARE(Bytes(switches[1].begin() + 3, switches[1].begin() + 5), Bytes({'E', 1}));
}

void CallPhonebookTest::silentOrStoppedReadShowsRowsNotRead_data()
{
    QTest::addColumn<bool>("stopped"); // "Prekini" instead of a silent unit
    QTest::newRow("unit falls silent") << false;
    QTest::newRow("Prekini") << true;
}

void CallPhonebookTest::silentOrStoppedReadShowsRowsNotRead()
{
    QFETCH(bool, stopped);
    Tool tool;
    QVERIFY(started(tool));
    vms::windows::MainForm->cbGetStatusAuto->setChecked(false);
    TfrmCallPhonebook* w = phonebook();
    for (int row = 0; row < 100; ++row)
        setRow(row, {QStringLiteral("stari"), QStringLiteral("x"), QStringLiteral("AKTIVAN")});
    // A small latency leaves time to act on the 30th record before the read finishes.
    tool.device->setLatency(std::chrono::milliseconds{5});
    int records = 0;
    // Counts decoded phonebook records. On exactly the 30th it either clicks the cancel button or
    // silences the device for all codes.
    QObject::connect(vms::windows::MainForm, &vms::windows::TMainForm::replyDecoded, w,
                     [&](const vms::link::Reply& reply) {
                         if (!std::holds_alternative<vms::link::PhonebookReply>(reply) ||
                             ++records != 30)
                             return;
                         if (stopped) {
                             QVERIFY(w->btnPhonebookCancel->isVisible());
                             w->btnPhonebookCancel->click();
                         } else {
                             vms::device::Faults silent;
                             silent.silent = true;
                             tool.device->setFaults(silent);
                         }
                     });

    QTest::mouseClick(w->btnPhonebookRead, Qt::LeftButton);
    // During a read the read button is disabled and the cancel button shows.
    QVERIFY(!w->btnPhonebookRead->isEnabled());
    QVERIFY(w->btnPhonebookCancel->isVisible());
    if (stopped) {
        QTRY_VERIFY_WITH_TIMEOUT(w->sGauge1->isHidden(), 5000);
    } else {
        // The silent case ends in one message; the cancelled case ends with the gauge hidden and
        // no message.
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tool.dialogs.messages.size()), 1, 5000);
    }
    const int read = records;
    // Records already in flight can still arrive after the 30th, so the count may be above 30 but
    // must stay below 100.
    QVERIFY2(read >= 30 && read < 100, qPrintable(QString::number(read)));
    if (!stopped)
        QCOMPARE(tool.dialogs.messages[0].text,
                 QStringLiteral("Nema odgovora iz uređaja: pročitano %1 od 100 zapisa.").arg(read));
    QVERIFY(w->sGauge1->isHidden());
    QVERIFY(w->btnPhonebookCancel->isHidden());
    QVERIFY(w->btnPhonebookRead->isEnabled());
    // The last row read holds device data, not the marker.
    QVERIFY(rowTexts(read - 1).front() != QStringLiteral("stari"));
    // Rows not read are blanked, disabled and given a solid background, which sets them apart from
    // empty records read from the device; read rows keep NoBrush.
    for (int row = read; row < 100; ++row) {
        QCOMPARE(rowTexts(row), QStringList({QString(), QString(), QString()}));
        QVERIFY(!(w->Grid1->item(row, 0)->flags() & Qt::ItemIsEnabled));
        // Shaded: not an empty record.
        QCOMPARE(w->Grid1->item(row, 0)->background().style(), Qt::SolidPattern);
    }
    QCOMPARE(w->Grid1->item(0, 0)->background().style(), Qt::NoBrush);
    // One message at most, however long one waits; late records change nothing.
    QTest::qWait(2500);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), stopped ? 0 : 1);
    QCOMPARE(rowTexts(99), QStringList({QString(), QString(), QString()}));

    // A whole read shows every row again.
    tool.device->setFaults({});
    tool.device->setLatency(std::chrono::milliseconds{0});
    // Starting from -1000, the counter would need 1030 records to reach 30, so the lambda does
    // nothing during this second read.
    records = -1000;
    QTest::mouseClick(w->btnPhonebookRead, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->sGauge1->isHidden(), 10000);
    // A complete read re-enables the last row and removes its shading.
    QVERIFY(w->Grid1->item(99, 0)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(w->Grid1->item(99, 0)->background().style(), Qt::NoBrush);
}

// Creates the application object and runs every slot of the class.
QTEST_MAIN(CallPhonebookTest)
#include "CallPhonebookTest.moc"
