/*
 * Shows the unit's whole memory as a hex dump, saves it as a binary file, and can ask the unit to
 * format its memory. A read asks the link for a memory read and keeps its ticket. Each progressed
 * signal leads pagesCame to copy the finished pages from the session's image into MemSaveBuffer
 * and the grid, and whenEnded settles the end. Save BIN is enabled only while a whole image is
 * held and neither a read nor a format holds the buttons. A change of unit, a unit gone or a
 * format empties the grid.
 */
#include "windows/Memory.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/FileChoice.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/widgets/AddressGutter.h"
#include "windows/widgets/Gauge.h"

#include "link/Requests.h"
#include "link/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace vms::windows
{

namespace
{

constexpr int kBytesPerRow = 8;
// Page size over eight bytes per row: a 256-byte page would take 32 rows.
constexpr int kRowsPerPage = static_cast<int>(vms::link::kMemoryPageSize) / kBytesPerRow;
// One grid row for each eight bytes of the whole memory.
constexpr int kRowCount = vms::link::kMemoryPageCount * kRowsPerPage;
constexpr int kTextColumn = kBytesPerRow;

const char* const kFormatQuestion = QT_TRANSLATE_NOOP(
    "vms::windows::TfrmMemory",
    "Izvrsenjem ove komande SVI podaci i podesavanja iz uredjaja BICE OBRISANI. Da li "
    "zaista zelite da izvrsite ovu komandu?");
const char* const kFormatNotice = QT_TRANSLATE_NOOP(
    "vms::windows::TfrmMemory",
    "Formatiranje memorije je inicirano. Molimo da sacekate okvirno 1 minut. U toku "
    "formatiranja USB konekcija bice izgubljena, kada se formatiranje zavrsi konekcija ce "
    "biti obnovljena.");

QString hexByte(std::uint8_t byte)
{
    // High nibble first, then low: 0x3C gives "3C".
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const char16_t text[] = {digits[byte >> 4], digits[byte & 0x0F]};
    return QString::fromUtf16(text, 2);
}

} // namespace

TfrmMemory::TfrmMemory(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmMemory"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Memory workbench"));

    // The table is sized for the whole memory from the start; cells get items only as pages
    // arrive, through setCell.
    Grid1 = new QTableWidget(kRowCount, kBytesPerRow + 1, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The dump shows the unit's memory; an edit here would go nowhere.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->horizontalHeader()->hide();
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A style's minimum (47 px with Windows's own) would widen the columns.
    Grid1->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < kBytesPerRow; ++column)
        Grid1->setColumnWidth(column, 40);
    Grid1->setColumnWidth(kTextColumn, 160);
    // The row header is the gutter: row numbers from 1 and their addresses.
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
    Grid1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    showAddresses(Grid1, kBytesPerRow);
    // The minimum width adds the gutter, eight 40-pixel byte columns, the 160-pixel text column,
    // the scroll bar and both frame edges, so every column fits without horizontal scrolling.
    Grid1->setMinimumWidth(Grid1->verticalHeader()->width() + kBytesPerRow * 40 + 160 +
                           Grid1->verticalScrollBar()->sizeHint().width() +
                           2 * Grid1->frameWidth());

    btReadMemory = new QPushButton(this);
    keepText(btReadMemory, "text", this, QT_TR_NOOP("Read"));
    btReadMemory->setObjectName(QStringLiteral("btReadMemory"));
    sGauge1 = new Gauge(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->hide();
    btSaveBin = new QPushButton(this);
    keepText(btSaveBin, "text", this, QT_TR_NOOP("Save BIN"));
    btSaveBin->setObjectName(QStringLiteral("btSaveBin"));
    btReadMemoryCancel = new QPushButton(this);
    keepText(btReadMemoryCancel, "text", this, QT_TR_NOOP("Prekini"));
    btReadMemoryCancel->setObjectName(QStringLiteral("btReadMemoryCancel"));
    btReadMemoryCancel->hide();
    btFormatMemory = new QPushButton(this);
    keepText(btFormatMemory, "text", this, QT_TR_NOOP("Format Memory"));
    btFormatMemory->setObjectName(QStringLiteral("btFormatMemory"));
    QPalette red = btFormatMemory->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    btFormatMemory->setPalette(red);

    for (QAbstractButton* b : {btReadMemory, btFormatMemory})
        markDeviceButton(b);
    connect(btReadMemory, &QPushButton::clicked, this, &TfrmMemory::btReadMemoryClick);
    connect(btSaveBin, &QPushButton::clicked, this, &TfrmMemory::btSaveBinClick);
    connect(btFormatMemory, &QPushButton::clicked, this, &TfrmMemory::btFormatMemoryClick);
    connect(btReadMemoryCancel, &QPushButton::clicked, this, &TfrmMemory::btReadMemoryCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btReadMemory);
    buttons->addWidget(sGauge1, 1);
    buttons->addWidget(btReadMemoryCancel);
    buttons->addStretch(0);
    buttons->addWidget(btSaveBin);
    buttons->addWidget(btFormatMemory);
    lbMemorySaved = named(new QLabel(this), "lbMemorySaved");
    lbMemorySaved->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(lbMemorySaved);
    resize(minimumSizeHint().width(), 520);

    // Called once so that Save BIN starts disabled, with its hint, as no image is held.
    showSaveBin();
    // The main window tells a change of unit; a unit gone may come back
    // changed, so its image goes too.
    {
        connect(&m_unit, &SessionLink::unitChanged, this, &TfrmMemory::dropImage);
        connect(&m_unit, &SessionLink::progressed, this, &TfrmMemory::pagesCame);
        connect(&m_unit, &SessionLink::deviceChanged, this, [this] {
            if (!m_unit.unitThere())
                dropImage();
        });
    }
}

void TfrmMemory::dropImage()
{
    m_imageWhole = false;
    // With model signals blocked, the view is not told of each cell; the one viewport update below
    // repaints it. Items are kept and only emptied.
    const QSignalBlocker quiet(Grid1->model());
    for (int row = 0; row < Grid1->rowCount(); ++row)
        for (int column = 0; column < Grid1->columnCount(); ++column)
            if (QTableWidgetItem* item = Grid1->item(row, column))
                item->setText({});
    Grid1->viewport()->update();
    showSaveBin();
}

void TfrmMemory::showSaveBin()
{
    const bool can = m_imageWhole && !m_reading && !m_formatted;
    btSaveBin->setEnabled(can);
    // The hint shows only when a missing whole image is the reason; while a read or a format holds
    // the button there is none.
    btSaveBin->setToolTip(
        can || m_reading || m_formatted ? QString() : tr("Prvo pročitajte celu memoriju uređaja."));
}

void TfrmMemory::btReadMemoryClick()
{
    // A click during a read, or with no unit able to take the request, does nothing.
    if (!m_unit.canSend() || m_reading)
        return;
    MemReadPointer = 0;
    m_imageWhole = false;
    SessionLink& link = m_unit;
    // The request goes first: the unit works on it while the gauge is set up.
    m_read = link.readMemory();
    sGauge1->setMaximum(vms::link::kMemoryPageCount);
    sGauge1->setProgress(0);
    sGauge1->show();
    btReadMemoryCancel->show();
    // m_reading marks the read as running for showSaveBin and, through BusyControls, covers the
    // Read and Save BIN buttons until it is reset.
    m_reading =
        std::make_unique<BusyControls>(std::initializer_list<QWidget*>{btReadMemory, btSaveBin});
    link.whenEnded(m_read, this, [this](vms::protocol::Outcome outcome) {
        // The ticket is cleared first, so later progress for it is ignored and EndRead does not
        // cancel a read that has already ended.
        m_read = 0;
        if (outcome == vms::protocol::Outcome::Done) {
            // Only the end of a whole read makes the image whole.
            m_imageWhole = true;
            sGauge1->hide();
            btReadMemoryCancel->hide();
            m_reading.reset();
            showSaveBin();
            return;
        }
        // Any other outcome ends as a cut-off read, and EndRead empties the rows not yet shown;
        // only NoAnswer brings a warning.
        EndRead();
        if (outcome == vms::protocol::Outcome::NoAnswer)
            dialogs().warning(this, QCoreApplication::translate(
                                        "vms::windows::TMainForm",
                                        "Doslo je do greske pri citanju memorije, molimo da "
                                        "citanje pokrenete ponovo."));
    });
}

void TfrmMemory::pagesCame(SessionLink::Ticket ticket)
{
    // Progress for another ticket, or after the read has ended, is ignored.
    if (ticket != m_read || m_read == 0)
        return;
    const vms::protocol::MemoryRead* read = m_unit.session().memory(ticket);
    if (read == nullptr)
        return;
    const auto& image = read->image();
    // Catches up on every page finished since the last signal: with the pointer at 3 and
    // exchangesDone at 6, pages 3, 4 and 5 are shown.
    while (MemReadPointer < read->exchangesDone() && MemReadPointer < vms::link::kMemoryPageCount) {
        const std::size_t offset = std::size_t{MemReadPointer} * vms::link::kMemoryPageSize;
        vms::link::MemoryPage page{MemReadPointer, {}};
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), page.bytes.size(),
                    page.bytes.begin());
        // HandleMemoryPage checks the page range, copies the bytes into MemSaveBuffer at page
        // times page size, then draws the page.
        HandleMemoryPage(page);
        ++MemReadPointer;
        // The last page hides the gauge instead.
        if (MemReadPointer < vms::link::kMemoryPageCount)
            sGauge1->setProgress(MemReadPointer);
    }
}

TfrmMemory::~TfrmMemory() = default;

void TfrmMemory::HandleMemoryPage(const vms::link::MemoryPage& page)
{
    // A page the image does not have is dropped as if it never came.
    if (page.page >= vms::link::kMemoryPageCount)
        return;
    const std::size_t offset = std::size_t{page.page} * vms::link::kMemoryPageSize;
    std::copy(page.bytes.begin(), page.bytes.end(),
              MemSaveBuffer.begin() + static_cast<std::ptrdiff_t>(offset));
    showPage(page.page, page.bytes);
}

void TfrmMemory::EndRead()
{
    if (m_read != 0) {
        // exchange clears m_read before cancel runs, so anything cancel sets off sees no read
        // running.
        const SessionLink::Ticket ticket = std::exchange(m_read, 0);
        m_unit.cancel(ticket);
    }
    // Pages from firstNotRead on never arrived. Setting the pointer to the page count stops
    // pagesCame's loop for this read.
    const int firstNotRead = std::min<int>(MemReadPointer, vms::link::kMemoryPageCount);
    MemReadPointer = vms::link::kMemoryPageCount;
    // Not old bytes that look fresh: the rows of pages not read are emptied.
    for (int row = firstNotRead * kRowsPerPage; row < Grid1->rowCount(); ++row)
        for (int column = 0; column < Grid1->columnCount(); ++column)
            if (QTableWidgetItem* item = Grid1->item(row, column))
                item->setText({});
    sGauge1->hide();
    btReadMemoryCancel->hide();
    m_reading.reset();
    // Both holds are released, the read's and the format's, and Read is enabled again outright.
    m_formatted.reset();
    setControlEnabled(btReadMemory, true);
    showSaveBin();
}

void TfrmMemory::btReadMemoryCancelClick()
{
    // Cancel acts only while a read runs.
    if (m_reading)
        EndRead();
}

QChar TfrmMemory::dumpChar(std::uint8_t byte)
{
    // C0 and C1 controls (zero among them) draw as nothing or as boxes.
    if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
        return QLatin1Char('.');
    return QChar(static_cast<char16_t>(byte));
}

void TfrmMemory::setCell(int row, int column, const QString& text)
{
    // An item that already exists is reused, so a second read does not allocate new ones.
    if (QTableWidgetItem* item = Grid1->item(row, column))
        item->setText(text);
    else
        Grid1->setItem(row, column, new QTableWidgetItem(text));
}

void TfrmMemory::showPage(std::uint16_t page, std::span<const std::uint8_t> bytes)
{
    // Page p starts at row p times kRowsPerPage.
    const int first = page * kRowsPerPage;
    {
        // The model stays quiet: the view would look up and update every
        // cell, and for a change of more than one cell it repaints all it
        // shows. A page mostly lies out of sight; only what is on screen is
        // painted, below.
        const QSignalBlocker quiet(Grid1->model());
        for (int i = 0; i < kRowsPerPage; ++i) {
            const auto rowBytes =
                bytes.subspan(static_cast<std::size_t>(i) * kBytesPerRow, kBytesPerRow);
            QString text;
            text.reserve(kBytesPerRow);
            for (int j = 0; j < kBytesPerRow; ++j) {
                const std::uint8_t byte = rowBytes[static_cast<std::size_t>(j)];
                setCell(first + i, j, hexByte(byte));
                text += dumpChar(byte);
            }
            setCell(first + i, kTextColumn, text);
        }
    }
    const int last = first + kRowsPerPage - 1;
    QWidget* viewport = Grid1->viewport();
    const int top = Grid1->rowViewportPosition(first);
    const int bottom = Grid1->rowViewportPosition(last) + Grid1->rowHeight(last);
    // Only the page's strip, clipped to the viewport, is repainted; a page out of view gives an
    // empty rectangle, and nothing is painted.
    viewport->update(QRect(0, top, viewport->width(), bottom - top).intersected(viewport->rect()));
}

void TfrmMemory::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QWidget::changeEvent(event);
}

void TfrmMemory::btSaveBinClick()
{
    // m_imageWhole is checked again after the dialog, whose own event loop can let a change of
    // unit drop the image meanwhile.
    if (!m_imageWhole)
        return;
    Dialogs::SaveOptions options;
    options.title = tr("Save BIN");
    options.directory = lastFolder(FileKind::MemoryImage);
    options.filter = tr("BIN Files (*.bin);;All Files (*.*)");
    options.defaultSuffix = QStringLiteral("bin");
    options.confirmOverwrite = false;
    const QString fileName = dialogs().saveFileName(this, options);
    if (fileName.isEmpty() || !m_imageWhole)
        return;

    rememberFolder(FileKind::MemoryImage, fileName);
    // The saved note shows the file name only when saveFile reports success.
    if (saveFile(
            this, fileName,
            QByteArrayView(MemSaveBuffer.data(), static_cast<qsizetype>(MemSaveBuffer.size()))))
        showSaved(lbMemorySaved, fileName);
}

void TfrmMemory::btFormatMemoryClick()
{
    if (!m_unit.canSend())
        return;
    // Enter must not erase a unit: No is the default.
    if (!dialogs().confirm(this, tr(kFormatQuestion), tr("Confirm"), Dialogs::Icon::Warning,
                           Dialogs::Button::No))
        return;
    // The question runs an event loop of its own: the device may have gone.
    if (!m_unit.canSend())
        return;
    // The request is sent with no ticket kept, and the image goes at once because the memory it
    // showed is being erased.
    m_unit.send(vms::link::requests::formatMemory());
    dropImage();
    // Held, so that the unit coming back after the format does not enable
    // them: only the end of a read does.
    if (!m_formatted)
        m_formatted = std::make_unique<BusyControls>(
            std::initializer_list<QWidget*>{btReadMemory, btSaveBin});
    // The notice comes after the request has gone out, so the wait it describes has already begun.
    dialogs().information(this, tr(kFormatNotice));
}

} // namespace vms::windows
