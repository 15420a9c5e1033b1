// The memory workbench against the imitation device: the chained page read
// under its watchdog, the dump, saving the image and formatting.

#include "Harness.h"

#include "windows/Memory.h"
#include "windows/widgets/Gauge.h"

#include "../files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <chrono>
#include <numeric>
#include <vector>

using harness::countCode;
using harness::lines;
using harness::Tool;
using vms::windows::TfrmMemory;
using vms::windows::TMainForm;

namespace
{

// The warning the read's watchdog shows. The stall test waits for exactly this text.
const QString kWatchdog =
    QStringLiteral("Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.");
// The format confirmation question, expected with No as its default button.
const QString kFormatQuestion = QStringLiteral(
    "Izvrsenjem ove komande SVI podaci i podesavanja iz uredjaja BICE OBRISANI. Da li zaista "
    "zelite da izvrsite ovu komandu?");
// The information shown once formatting has been confirmed and sent.
const QString kFormatNotice = QStringLiteral(
    "Formatiranje memorije je inicirano. Molimo da sacekate okvirno 1 minut. U toku formatiranja "
    "USB konekcija bice izgubljena, kada se formatiranje zavrsi konekcija ce biti obnovljena.");

// Writes reach the device on the bus's own thread. Polling goes on every
// tick, so once two more status requests are logged, anything sent before
// them has been logged too.
bool earlierWritesLogged(Tool& tool)
{
    // Baseline count of "GS" status polls. The wait below needs two more than this.
    const int polls = countCode(*tool.device, 'G', 'S');
    return QTest::qWaitFor([&] { return countCode(*tool.device, 'G', 'S') >= polls + 2; }, 5000);
}

TfrmMemory* shownWindow()
{
    // Shows the global memory window and returns it, for tests that depend on visibility or
    // geometry.
    vms::windows::frmMemory->show();
    return vms::windows::frmMemory;
}

QString cell(const TfrmMemory* form, int row, int column)
{
    // Cells stay without items until a page fills them. An empty string stands for that, so tests
    // compare with QString().
    const QTableWidgetItem* item = form->Grid1->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The dump as the user should see it: upper-case hex, control characters
// (zero among them) as '.', every other byte as the character with its code.
QString expectedHex(std::uint8_t byte)
{
    // Two upper-case hex digits, e.g. 0x0A → "a" → "0a" → "0A".
    return QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString expectedText(const std::uint8_t* bytes)
{
    QString text;
    // Eight bytes make one dump row, matching the eight hex columns.
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t b = bytes[i];
        // Bytes below 0x20 and from 0x7F to 0x9F become '.'. Every other byte maps to the
        // character with the same code, so 0xE9 shows as é and 0xFF as ÿ.
        text += (b < 0x20 || (b >= 0x7F && b <= 0x9F)) ? QLatin1Char('.')
                                                       : QChar(static_cast<char16_t>(b));
    }
    return text;
}

std::array<std::uint8_t, 64> pageReply(std::uint16_t page, std::uint8_t fill)
{
    // A 64-byte reply without a leading byte: 'G' and 'M', the page big-endian at 2-3, and 32 data
    // bytes at 4..35 set to fill. Page 256 gives 0x01, 0x00.
    std::array<std::uint8_t, 64> r{};
    r[0] = 'G';
    r[1] = 'M';
    r[2] = static_cast<std::uint8_t>(page >> 8);
    r[3] = static_cast<std::uint8_t>(page & 0xFF);
    std::fill(r.begin() + 4, r.begin() + 36, fill);
    return r;
}

std::vector<int> values(const QSignalSpy& spy)
{
    std::vector<int> out;
    // Collects the first argument of each emission, in the order emitted.
    for (const QList<QVariant>& args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

// The page a "GM" reply carries.
vms::link::MemoryPage pageOf(const std::array<std::uint8_t, 64>& reply)
{
    // std::get throws std::bad_variant_access if the reply decodes to anything but a memory page,
    // which fails the test.
    return std::get<vms::link::MemoryPage>(
        vms::link::decodeReply(std::span<const std::uint8_t>(reply)));
}

QByteArray image(const TMainForm*)
{
    // The image is the memory window's save buffer, taken byte for byte.
    const auto& buffer = vms::windows::frmMemory->MemSaveBuffer;
    return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<qsizetype>(buffer.size()));
}

// A whole read of the unit's memory: the one image "Save BIN" saves.
bool readWhole(TfrmMemory* form)
{
    // Calls the handler directly. Save BIN is enabled only after the whole read, so the test waits
    // for it, up to 30 s.
    form->btReadMemoryClick();
    return QTest::qWaitFor([form] { return form->btSaveBin->isEnabled(); }, 30000);
}

QString firstCell(const TfrmMemory* form)
{
    const QTableWidgetItem* item = form->Grid1->item(0, 0);
    return item != nullptr ? item->text() : QString();
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void windowLooksAsGiven();
    void gutterAndPointerShowAddresses_data();
    void gutterAndPointerShowAddresses();
    void prekiniEndsTheReadWithoutAMessage();
    void fullReadCopiesDeviceMemoryAndDump();
    void dumpShowsHexAndText_data();
    void dumpShowsHexAndText();
    void onlyTheDumpOnScreenIsRepainted();
    void pageOutsideTheImageIsDropped_data();
    void pageOutsideTheImageIsDropped();
    void stalledReadTripsWatchdogOnce();
    void saveWritesTheWholeImage();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void fullDiskKeepsTheEarlierImage();
    void format_data();
    void format();
    void noDeviceReadAndFormatDoNothing();
    void aWholeReadIsDroppedWhenTheUnitChanges_data();
    void aWholeReadIsDroppedWhenTheUnitChanges();
};

void MemoryTest::windowLooksAsGiven()
{
    Tool tool(false);
    tool.start();
    TfrmMemory* form = vms::windows::frmMemory;

    QCOMPARE(form->windowTitle(), QStringLiteral("Memory workbench"));
    QVERIFY(!form->isVisible());
    QTableWidget* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    QCOMPARE(grid, form->Grid1);
    // 512 rows of 8 bytes cover the 4096-byte image. The ninth column holds the text.
    QCOMPARE(grid->rowCount(), 512);
    QCOMPARE(grid->columnCount(), 9);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(grid->columnWidth(c), 40);
    QCOMPARE(grid->columnWidth(8), 160);
    QVERIFY(grid->horizontalHeader()->isHidden());
    QVERIFY(grid->item(0, 0) == nullptr); // empty until a page comes
    QCOMPARE(form->btReadMemory->text(), QStringLiteral("Read"));
    QCOMPARE(form->btSaveBin->text(), QStringLiteral("Save BIN"));
    QCOMPARE(form->btFormatMemory->text(), QStringLiteral("Format Memory"));
    // The format button's text is red.
    QCOMPARE(form->btFormatMemory->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    QVERIFY(form->sGauge1->isHidden());
}

void MemoryTest::gutterAndPointerShowAddresses_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("character"); // in the text column; -1 in the middle of a cell
    QTest::addColumn<QString>("gutter");
    QTest::addColumn<QString>("toolTip"); // empty: none
    // The gutter shows the 1-based row number right-aligned in three places, two spaces, then the
    // row's address (row × 8) in four hex digits. Row 511 gives "512  0FF8", since 511 × 8 = 4088
    // = 0xFF8.
    QTest::newRow("first byte") << 0 << 0 << -1 << "  1  0000"
                                << "Adresa 0x0000 (0)";
    // A hex cell's tooltip gives row × 8 + column: row 1, column 7 → 15 = 0x000F.
    QTest::newRow("last of row 2") << 1 << 7 << -1 << "  2  0008"
                                   << "Adresa 0x000F (15)";
    QTest::newRow("last byte") << 511 << 7 << -1 << "512  0FF8"
                               << "Adresa 0x0FFF (4095)";
    // In the text column the character index picks the byte: row 2, character 3 → 16 + 3 = 19 =
    // 0x13. Character 12 lies past the row's eight bytes, so no tooltip appears.
    QTest::newRow("text, 4th character") << 2 << 8 << 3 << "  3  0010"
                                         << "Adresa 0x0013 (19)";
    QTest::newRow("text, past its end") << 2 << 8 << 12 << "  3  0010"
                                        << "";
}

void MemoryTest::gutterAndPointerShowAddresses()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, character);
    QFETCH(QString, gutter);
    QFETCH(QString, toolTip);

    Tool tool(false);
    tool.start();
    TfrmMemory* form = shownWindow();
    QTableWidget* grid = form->Grid1;
    QCOMPARE(grid->model()->headerData(row, Qt::Vertical).toString(), gutter);
    // The whole address shows in the gutter.
    QVERIFY(grid->verticalHeader()->width() >=
            grid->verticalHeader()->fontMetrics().horizontalAdvance(gutter));

    // Four 8-byte rows make a 32-byte page, so page row/4 holds the row; row 511 is in page 127.
    // Filling that page gives the cell an item to point at.
    form->HandleMemoryPage(vms::link::MemoryPage{static_cast<std::uint16_t>(row / 4),
                                                 std::array<std::uint8_t, 32>{0x41, 0x42}});
    grid->scrollToItem(grid->item(row, 0));
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QPoint at = cell.center();
    // Positions are measured in widths of '0': the cell's left edge plus 3, plus one width per
    // character, plus half a width to land mid-character.
    if (character >= 0)
        at.setX(cell.left() + 3 +
                grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * character +
                grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2);
    // The last row's tooltip fades out first.
    QTRY_VERIFY(!QToolTip::isVisible());
    // The tooltip event is sent straight to the viewport instead of hovering the mouse.
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    // No tooltip showing reads as an empty string, matching the rows that expect none.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), toolTip);
    QToolTip::hideText();
}

void MemoryTest::fullReadCopiesDeviceMemoryAndDump()
{
    Tool tool;
    TMainForm* main = tool.start();
    QVERIFY(tool.settle());
    // The log is cleared after settling, so only the read's requests are counted.
    tool.device->clearLog();
    TfrmMemory* form = shownWindow();
    QSignalSpy progress(form->sGauge1, &QProgressBar::valueChanged);

    QTest::mouseClick(form->btReadMemory, Qt::LeftButton);
    // Right after the click the gauge shows with 128 steps, both buttons are disabled, and the
    // session is busy.
    QVERIFY(form->sGauge1->isVisible());
    QCOMPARE(form->sGauge1->maximum(), 128);
    QVERIFY(!form->btReadMemory->isEnabled());
    QVERIFY(!form->btSaveBin->isEnabled());
    QVERIFY(harness::sessionBusy());

    // The read has ended once Read is enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(form->btReadMemory->isEnabled(), 30000);
    QVERIFY(form->btSaveBin->isEnabled());
    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(harness::waitIdle());
    // The pointer ends at 128, one past the last page.
    QCOMPARE(form->MemReadPointer, std::uint16_t{128});
    QVERIFY(tool.dialogs.messages.empty());

    // Pages 0..127 requested in order, page number big-endian in bytes 3-4.
    std::vector<int> pages;
    for (const auto& r : tool.device->receivedReports())
        if (r[1] == 'G' && r[2] == 'M')
            pages.push_back(r[3] << 8 | r[4]);
    std::vector<int> expectedPages(128);
    std::iota(expectedPages.begin(), expectedPages.end(), 0);
    QCOMPARE(pages, expectedPages);
    // From 0 at the start, then 1..127; the 128th reply hides it.
    std::vector<int> steps(128);
    std::iota(steps.begin(), steps.end(), 0);
    QCOMPARE(values(progress), steps);

    const vms::device::Memory memory = tool.device->memory();
    // The saved image must equal the device's 4096 bytes of memory.
    QCOMPARE(image(main),
             QByteArray(reinterpret_cast<const char*>(memory.data()), qsizetype{4096}));
    // Every row of the dump, rows 0-3 holding page 0 and 508-511 page 127.
    for (int row = 0; row < 512; ++row) {
        // Row r shows bytes r × 8 to r × 8 + 7.
        const std::uint8_t* bytes = memory.data() + row * 8;
        for (int c = 0; c < 8; ++c)
            QCOMPARE(cell(form, row, c), expectedHex(bytes[c]));
        QCOMPARE(cell(form, row, 8), expectedText(bytes));
    }
}

void MemoryTest::onlyTheDumpOnScreenIsRepainted()
{
    Tool tool(false);
    tool.start();
    TfrmMemory* form = shownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The paints from first showing the window are let pass before the filter goes in, so they are
    // not counted.
    QTest::qWait(100); // the exposure's own paints
    QWidget* viewport = form->Grid1->viewport();
    QCOMPARE(form->Grid1->rowAt(0), 0);
    // Row 400 must lie below the visible area for the first half of the test.
    QVERIFY(form->Grid1->rowAt(viewport->height() - 1) < 400);

    // Records the region of every paint on the viewport. It returns false, so painting goes on as
    // usual.
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } log;
    viewport->installEventFilter(&log);

    // Page 100 (rows 400-403) lies out of sight: nothing to paint.
    auto far = pageReply(100, 0x41);
    form->HandleMemoryPage(pageOf(far));
    QTest::qWait(100);
    // The cell's item is updated even though nothing was painted.
    QVERIFY(log.painted.isEmpty());
    QCOMPARE(cell(form, 400, 0), QStringLiteral("41"));

    // Page 0 is on screen: its rows, and no more, are painted.
    auto near = pageReply(0, 0x42);
    form->HandleMemoryPage(pageOf(near));
    // The band covering rows 0 to 3 at full width, from the top of row 0 to the top of row 4.
    const QRect rows(0, form->Grid1->rowViewportPosition(0), viewport->width(),
                     form->Grid1->rowViewportPosition(4) - form->Grid1->rowViewportPosition(0));
    // Paints arrive through the event loop, so the test waits. An equal bounding rectangle shows
    // nothing outside the band was painted.
    QTRY_VERIFY(log.painted.contains(rows));
    QCOMPARE(log.painted.boundingRect(), rows);
    viewport->removeEventFilter(&log);
}

void MemoryTest::dumpShowsHexAndText_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");

    QTest::newRow("letter") << 0x41 << "41"
                            << "A";
    QTest::newRow("zero") << 0x00 << "00"
                          << ".";
    QTest::newRow("line feed") << 0x0A << "0A"
                               << ".";
    QTest::newRow("space") << 0x20 << "20"
                           << " ";
    QTest::newRow("tilde") << 0x7E << "7E"
                           << "~";
    QTest::newRow("delete") << 0x7F << "7F"
                            << ".";
    QTest::newRow("C1 control") << 0x9F << "9F"
                                << ".";
    QTest::newRow("e acute") << 0xE9 << "E9" << QStringLiteral("é");
    QTest::newRow("y diaeresis") << 0xFF << "FF" << QStringLiteral("ÿ");
}

void MemoryTest::dumpShowsHexAndText()
{
    QFETCH(int, byte);
    QFETCH(QString, hex);
    QFETCH(QString, text);

    Tool tool(false);
    TMainForm* main = tool.start();
    TfrmMemory* form = vms::windows::frmMemory;

    // Page 3, byte 13: row 13, column 5.
    auto reply = pageReply(3, 0x30);
    // Byte 13 of page 3 falls in row 3 × 4 + 13/8 = 13, column 13 % 8 = 5. The other bytes are
    // 0x30, shown as '0'.
    reply[4 + 13] = static_cast<std::uint8_t>(byte);
    // The page is built from the reply's 32 data bytes without going through the decoder.
    vms::link::MemoryPage page{3, {}};
    std::copy_n(reply.begin() + 4, page.bytes.size(), page.bytes.begin());
    form->HandleMemoryPage(page);

    // The buffer index is page × 32 + byte = 109.
    QCOMPARE(vms::windows::frmMemory->MemSaveBuffer[3 * 32 + 13], static_cast<std::uint8_t>(byte));
    QCOMPARE(cell(form, 13, 5), hex);
    // Row 13's text covers page bytes 8 to 15: five '0', the tested byte, then two '0'.
    QCOMPARE(cell(form, 13, 8), QStringLiteral("00000") + text + QStringLiteral("00"));
    // Row 12 is page 3's first row, all 0x30.
    QCOMPARE(cell(form, 12, 8), QStringLiteral("00000000"));
    QCOMPARE(cell(form, 11, 0), QString()); // page 2 untouched
    QCOMPARE(cell(form, 16, 0), QString()); // page 4 untouched
    // Shown outside a read, it is no read: with no device nothing goes out.
    QCOMPARE(form->MemReadPointer, std::uint16_t{0});
    QVERIFY(harness::waitIdle());
    QCOMPARE(main->TxCnt, 0u);
}

void MemoryTest::pageOutsideTheImageIsDropped_data()
{
    QTest::addColumn<int>("page");
    // Every row's page lies past 127. 256 has a low byte of 0, so all 16 bits must be taken for it
    // to be dropped.
    QTest::newRow("128") << 128;
    QTest::newRow("256, low byte 0") << 256;
    QTest::newRow("0x8000") << 0x8000;
    QTest::newRow("0xFFFF") << 0xFFFF;
}

void MemoryTest::pageOutsideTheImageIsDropped()
{
    QFETCH(int, page);

    Tool tool;
    TMainForm* main = tool.start();
    QVERIFY(tool.settle());
    TfrmMemory* form = vms::windows::frmMemory;
    // Filling the buffer with 0x5A makes any write to it show.
    std::fill(vms::windows::frmMemory->MemSaveBuffer.begin(),
              vms::windows::frmMemory->MemSaveBuffer.end(), std::uint8_t{0x5A});
    const QByteArray before = image(main);
    // A pointer of 7 stands for a read under way. Finding it unchanged proves nothing advanced.
    form->MemReadPointer = 7;
    tool.device->clearLog();

    const auto reply = pageReply(static_cast<std::uint16_t>(page), 0xAA);
    // The reply is fed through ShowRead as if it had come from the device, all 64 bytes.
    main->ShowRead(main->CurrentDevice(), 0, reply.data(), 64);

    QCOMPARE(image(main), before);
    // All 512 rows are still without items.
    for (int row = 0; row < 512; ++row)
        QVERIFY(form->Grid1->item(row, 0) == nullptr);
    // Dropped as if it never came: no count, no request, no watchdog.
    QCOMPARE(form->MemReadPointer, std::uint16_t{7});
    QVERIFY(harness::waitIdle());
    // Two more polls ensure any request queued before them has been logged.
    QVERIFY(earlierWritesLogged(tool));
    QCOMPARE(countCode(*tool.device, 'G', 'M'), 0);
}

void MemoryTest::stalledReadTripsWatchdogOnce()
{
    Tool tool;
    TMainForm* main = tool.start();
    QVERIFY(tool.settle());
    tool.device->clearLog();
    TfrmMemory* form = shownWindow();
    // 0xEE marks the bytes no page wrote.
    std::fill(vms::windows::frmMemory->MemSaveBuffer.begin(),
              vms::windows::frmMemory->MemSaveBuffer.end(), std::uint8_t{0xEE});

    // The device falls silent once page 9 has come: before page 10 is asked.
    connect(form->sGauge1, &QProgressBar::valueChanged, form, [&tool](int value) {
        // The gauge reaches 10 on the tenth reply (pages 0 to 9). Only "GM" goes silent, so status
        // polling continues.
        if (value == 10) {
            vms::device::Faults silent;
            silent.silent = true;
            silent.onlyFor = vms::device::Code{'G', 'M'};
            tool.device->setFaults(silent);
        }
    });

    QTest::mouseClick(form->btReadMemory, Qt::LeftButton);
    // The watchdog is given up to 15 s, and this exact warning must appear once.
    QTRY_COMPARE_WITH_TIMEOUT(tool.dialogs.count(QStringLiteral("warning"), kWatchdog), 1, 15000);

    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QVERIFY(form->btReadMemory->isEnabled());
    // A part of the memory is no image of it.
    QVERIFY(!form->btSaveBin->isEnabled());
    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(harness::waitIdle()); // disarmed: no second message
    // Ended: a page that comes late does not start the read again.
    QCOMPARE(form->MemReadPointer, std::uint16_t{128});
    // Pages 0 to 9, then page 10 asked three times.
    QCOMPARE(countCode(*tool.device, 'G', 'M'), 13);
    // The rows of pages not read show nothing, not old bytes.
    const auto cellText = [form](int row, int column) {
        const QTableWidgetItem* item = form->Grid1->item(row, column);
        return item != nullptr ? item->text() : QString();
    };
    // Row 40 is page 10's first row, and row 511 (127 × 4 + 3) is the last.
    QCOMPARE(cellText(10 * 4, 0), QString());
    QCOMPARE(cellText(127 * 4 + 3, 8), QString());
    QVERIFY(!cellText(9 * 4 + 3, 0).isEmpty());

    const vms::device::Memory memory = tool.device->memory();
    const QByteArray got = image(main);
    // 10 pages × 32 bytes = 320 bytes came from the device. The rest keeps its 0xEE.
    QCOMPARE(got.left(320), QByteArray(reinterpret_cast<const char*>(memory.data()), 320));
    QCOMPARE(got.mid(320), QByteArray(4096 - 320, '\xEE'));
    // Row 39 is the last row of page 9 and shows the device's byte. Row 40 stays empty.
    QCOMPARE(cell(form, 39, 0), expectedHex(memory[39 * 8]));
    QCOMPARE(cell(form, 40, 0), QString());
}

void MemoryTest::saveWritesTheWholeImage()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    TMainForm* main = vms::windows::MainForm;
    TfrmMemory* form = shownWindow();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("image.bin"));

    // Nothing read yet: nothing to save, and the button says why.
    QVERIFY(!form->btSaveBin->isEnabled());
    QVERIFY(!form->btSaveBin->toolTip().isEmpty());
    // A direct call with nothing read opens no save dialog.
    form->btSaveBinClick();
    QVERIFY(tool.dialogs.saveRequests.empty());

    QVERIFY(readWhole(form));
    // The queued name answers the next save dialog.
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btSaveBin, Qt::LeftButton);
    const vms::device::Memory memory = tool.device->memory();
    QCOMPARE(fileContent(path), QByteArray(reinterpret_cast<const char*>(memory.data()), 4096));
#ifndef Q_OS_WIN
    // The image holds phone numbers: a new file is the owner's only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // No group or other read or write bit is set on the new file.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
#endif
    QCOMPARE(tool.dialogs.saveRequests.size(), std::size_t{1});
    const vms::windows::Dialogs::SaveOptions& options = tool.dialogs.saveRequests.front();
    // The dialog is asked for with this title, filter and default suffix.
    QCOMPARE(options.title, QStringLiteral("Save BIN"));
    QCOMPARE(options.filter, QStringLiteral("BIN Files (*.bin);;All Files (*.*)"));
    QCOMPARE(options.defaultSuffix, QStringLiteral("bin"));

    // An existing file is replaced by the image, byte for byte.
    for (std::size_t i = 0; i < vms::windows::frmMemory->MemSaveBuffer.size(); ++i)
        vms::windows::frmMemory->MemSaveBuffer[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    // The pattern byte is i × 7 + i/256 kept to 8 bits, e.g. index 300 → 2101 → 0x35, so the file
    // must match this buffer and not the first image.
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btSaveBin, Qt::LeftButton);
    QCOMPARE(fileContent(path), image(main));

    // Cancel writes nothing.
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    // No name is queued, so this dialog ends as cancelled.
    QTest::mouseClick(form->btSaveBin, Qt::LeftButton);
    QVERIFY(!QFile::exists(other));
    // Only the first file exists, so nothing else was written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("image.bin")});
    QVERIFY(tool.dialogs.messages.empty());
}

void MemoryTest::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
    // The system's own words, which differ between Windows versions and wine.
    const QString missing;
#else
    // The Unix error text. On Windows it stays empty, so only the message's layout is checked.
    const QString missing = QStringLiteral("No such file or directory");
#endif
    QTest::newRow("missing folder") << QStringLiteral("missing/image.bin") << missing;
    QTest::newRow("name of a folder")
        << QStringLiteral("folder") << QStringLiteral("Is a directory");
}

void MemoryTest::failedSaveIsReported()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    Tool tool;
    QVERIFY(tool.startQuiet());
    TfrmMemory* form = shownWindow();
    QVERIFY(readWhole(form));
    QTemporaryDir dir;
    // The folder exists, so the second row's path names a directory.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);

    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btSaveBin, Qt::LeftButton);

    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("error"));
    // The real cause, with the file it concerns.
    const QString text = tool.dialogs.messages.front().text;
    // The message must end with the reason, contain the native path, and run at least two
    // characters past the path, so text follows the path even when the reason is empty.
    QVERIFY2(text.endsWith(reason) &&
                 text.size() > text.indexOf(QDir::toNativeSeparators(path)) + path.size() + 2 &&
                 text.contains(QDir::toNativeSeparators(path)),
             qPrintable(text));
    // Nothing half-written is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // The folder is left as it was.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}

void MemoryTest::fullDiskKeepsTheEarlierImage()
{
#ifdef Q_OS_WIN
    QSKIP("a full disk is made with a file size limit, which Windows does not have");
#else
    Tool tool;
    QVERIFY(tool.startQuiet());
    TfrmMemory* form = shownWindow();
    QVERIFY(readWhole(form));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The earlier content that a failed save must not destroy.
        old.write("an image saved before");
    }
    tool.dialogs.saveNames.push_back(path);
    {
        // A 1000-byte limit is smaller than the 4096-byte image. It is lifted when the scope ends.
        const vms::test::FileSizeLimit full(1000);
        QTest::mouseClick(form->btSaveBin, Qt::LeftButton);
    }
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("error"));
    QVERIFY2(tool.dialogs.messages.front().text.endsWith(QStringLiteral("File too large")),
             qPrintable(tool.dialogs.messages.front().text));
    // The earlier file keeps its content and no extra file is left in the folder.
    QCOMPARE(fileContent(path), QByteArray("an image saved before"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("image.bin")});
#endif
}

void MemoryTest::format_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void MemoryTest::format()
{
    QFETCH(bool, answer);

    Tool tool;
    TMainForm* main = tool.start();
    QVERIFY(tool.settle());
    // The unit's time away while formatting is shortened to 300 ms.
    tool.device->setFormatDownTime(std::chrono::milliseconds(300));
    tool.device->clearLog();
    TfrmMemory* form = shownWindow();

    tool.dialogs.confirmAnswers.push_back(answer);
    QTest::mouseClick(form->btFormatMemory, Qt::LeftButton);

    QVERIFY(!tool.dialogs.messages.empty());
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("confirm warning"));
    QCOMPARE(tool.dialogs.messages.front().text, kFormatQuestion);
    // The question defaults to No.
    QCOMPARE(tool.dialogs.messages.front().defaultButton, vms::windows::Dialogs::Button::No);
    if (!answer) {
        QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
        // Two more polls ensure no "SF" was queued before the count is checked.
        QVERIFY(earlierWritesLogged(tool));
        QCOMPARE(countCode(*tool.device, 'S', 'F'), 0);
        QVERIFY(form->btReadMemory->isEnabled());
        QVERIFY(!form->btSaveBin->isEnabled());
        return;
    }

    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 2);
    QCOMPARE(tool.dialogs.messages.back().kind, QStringLiteral("information"));
    QCOMPARE(tool.dialogs.messages.back().text, kFormatNotice);
    QTRY_COMPARE_WITH_TIMEOUT(countCode(*tool.device, 'S', 'F'), 1, 5000);
    const auto sf = tool.device->receivedReports();
    const auto it = std::find_if(sf.begin(), sf.end(),
                                 [](const auto& r) { return r[1] == 'S' && r[2] == 'F'; });
    // The format command carries no payload: bytes 3 to 26 are zero.
    for (std::size_t b = 3; b <= 26; ++b)
        QCOMPARE((*it)[b], std::uint8_t{0});
    // Both buttons are disabled once formatting starts.
    QVERIFY(!form->btReadMemory->isEnabled());
    QVERIFY(!form->btSaveBin->isEnabled());

    // The device drops off, formats and comes back; the buttons stay as they are.
    const vms::device::Memory erased{};
    // The device memory equals a default-constructed Memory after formatting.
    QCOMPARE(tool.device->memory(), erased);
    const QString arrival = QStringLiteral("Arrival of Veltrano 8 (Serial=VM8-SIM-0001)");
    // The arrival is logged at least twice: once at the start and once on the return.
    QTRY_VERIFY_WITH_TIMEOUT(
        lines(main->HistoryListBox).count(arrival) >= 2 && main->CurrentDevice() != nullptr, 10000);
    QVERIFY(!form->btReadMemory->isEnabled());
    QVERIFY(!form->btSaveBin->isEnabled());
}

void MemoryTest::noDeviceReadAndFormatDoNothing()
{
    Tool tool(false);
    TMainForm* main = tool.start();
    TfrmMemory* form = shownWindow();

    // The buttons rest; clicks that land all the same do nothing.
    QVERIFY(!form->btReadMemory->isEnabled());
    QVERIFY(!form->btFormatMemory->isEnabled());
    // The handlers are called directly because the disabled buttons ignore clicks.
    form->btReadMemoryClick();
    form->btFormatMemoryClick();

    QVERIFY(tool.dialogs.messages.empty());
    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(!form->btSaveBin->isEnabled());
    QVERIFY(harness::waitIdle());
    QCOMPARE(main->TxCnt, 0u);
    // The device received nothing at all.
    QCOMPARE(tool.device->receivedCount(), std::size_t{0});
}

void MemoryTest::prekiniEndsTheReadWithoutAMessage()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    TfrmMemory* form = shownWindow();
    // 5 ms per reply slows the read enough for the cancel to land midway.
    tool.device->setLatency(std::chrono::milliseconds{5});
    QVERIFY(form->btReadMemoryCancel->isHidden());

    QTest::mouseClick(form->btReadMemory, Qt::LeftButton);
    QVERIFY(form->btReadMemoryCancel->isVisible());
    // At least ten pages have been requested before cancelling.
    QTRY_VERIFY_WITH_TIMEOUT(countCode(*tool.device, 'G', 'M') >= 10, 5000);
    QTest::mouseClick(form->btReadMemoryCancel, Qt::LeftButton);

    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(form->btReadMemoryCancel->isHidden());
    QVERIFY(form->btReadMemory->isEnabled());
    QVERIFY(!form->btSaveBin->isEnabled());
    QVERIFY(harness::waitIdle());
    // Nothing more is asked for, and the watchdog says nothing.
    QTest::qWait(300);
    const int asked = countCode(*tool.device, 'G', 'M');
    QTest::qWait(300);
    QCOMPARE(countCode(*tool.device, 'G', 'M'), asked);
    QVERIFY(tool.dialogs.messages.empty());
}

void MemoryTest::aWholeReadIsDroppedWhenTheUnitChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    // Only another USB device arriving keeps the image. The unplug, replug and format rows each
    // drop it.
    QTest::newRow("another USB device comes") << QStringLiteral("mouse") << true;
    QTest::newRow("the unit is unplugged") << QStringLiteral("unplug") << false;
    QTest::newRow("unplugged and back") << QStringLiteral("replug") << false;
    QTest::newRow("the memory is formatted") << QStringLiteral("format") << false;
}

// What the dump shows and "Save BIN" saves is the memory of the unit in use
// as read whole; after a change it may no longer be.
void MemoryTest::aWholeReadIsDroppedWhenTheUnitChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);

    Tool tool;
    QVERIFY(tool.startQuiet());
    TMainForm* main = vms::windows::MainForm;
    TfrmMemory* form = shownWindow();
    tool.device->setFormatDownTime(std::chrono::milliseconds(300));
    // A whole read comes first, so there is an image for the change to keep or drop.
    QVERIFY(readWhole(form));
    QVERIFY(!firstCell(form).isEmpty());

    if (change == QStringLiteral("mouse")) {
        tool.bus.plug(harness::mouseProfile());
        // The test waits until the newest history line is an arrival.
        QTRY_VERIFY_WITH_TIMEOUT(lines(main->HistoryListBox).count() >= 1 &&
                                     lines(main->HistoryListBox).last().startsWith("Arrival"),
                                 5000);
    } else if (change == QStringLiteral("unplug") || change == QStringLiteral("replug")) {
        tool.bus.unplug(tool.deviceId);
        QTRY_VERIFY_WITH_TIMEOUT(main->CurrentDevice() == nullptr, 5000);
        if (change == QStringLiteral("replug")) {
            // A replugged unit gets a new id on the bus, which is kept in the tool.
            tool.deviceId = tool.bus.plug(harness::veltranoProfile(tool.device));
            QTRY_VERIFY_WITH_TIMEOUT(main->CurrentDevice() != nullptr, 5000);
        }
    } else {
        tool.dialogs.confirmAnswers.push_back(true);
        form->btFormatMemoryClick();
    }

    // A kept image keeps Save BIN enabled and the dump filled. A dropped image disables Save BIN
    // and empties the dump.
    QCOMPARE(form->btSaveBin->isEnabled(), kept);
    QCOMPARE(firstCell(form).isEmpty(), !kept);
    if (!kept) {
        // Once the image is dropped, even a direct call asks for no file.
        form->btSaveBinClick();
        QVERIFY(tool.dialogs.saveRequests.empty());
    }
}

QTEST_MAIN(MemoryTest)
#include "MemoryTest.moc"
