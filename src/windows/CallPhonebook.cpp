/*
 * Shows the unit's call phonebook as a table of kPhonebookSize rows (number, note, active), reads
 * all records, and writes back one edited record. A full read runs a ChainRun over ChainedRead
 * requests. Every PhonebookReply the SessionLink decodes lands in HandlePhonebookRecord, whoever
 * asked for it, and that method fills and unshades its row. Selecting a row copies it into the
 * edit fields. The write button checks those fields, sends a one-record write batch, and then
 * reads the same record back with a second ChainRun. Status reports show or hide the panel
 * according to the call function, and a change of unit blanks every row.
 */
#include "windows/CallPhonebook.h"
#include "windows/Controls.h"

#include "windows/Dialogs.h"
#include "windows/Reads.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/SettingNames.h"
#include "windows/StateTexts.h"
#include "windows/WriteBatch.h"
#include "windows/widgets/Gauge.h"

#include "link/NumberText.h"
#include "link/Requests.h"
#include "link/Settings.h"

#include <QBrush>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vms::windows
{

namespace
{

constexpr int kNumberColumn = 0;
constexpr int kNoteColumn = 1;
constexpr int kActiveColumn = 2;
// The grid has exactly one row per phonebook record.
constexpr int kRowCount = vms::link::kPhonebookSize;
// A read row's active flag, kept beside the word shown for it.
constexpr int kActiveRole = Qt::UserRole + 1;

// Returns the widget it was given, so it can wrap a named(new ...) call inline.
template <typename W> W* bold(W* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
    return widget;
}

// Why the text cannot go into its field of the record, or empty if it can.
QString fieldProblem(const QString& text, const QString& field, std::size_t maxChars)
{
    // Length is checked first, in UTF-16 units of the QString. A text that is both too long and
    // holds an unstorable letter is therefore reported as too long.
    if (static_cast<std::size_t>(text.size()) > maxChars)
        return QCoreApplication::translate("vms::windows::TfrmCallPhonebook",
                                           "%1 može imati najviše %2 znakova. Zapis nije upisan.")
            .arg(field)
            .arg(maxChars);
    // An empty result from firstUnkeepableLetter is taken to mean that every character can be
    // stored.
    if (const QString wide = firstUnkeepableLetter(text); !wide.isEmpty())
        return QCoreApplication::translate(
                   "vms::windows::TfrmCallPhonebook",
                   "%1 sadrži znak „%2” koji uređaj ne podržava. Zapis nije upisan.")
            .arg(field, wide);
    // An empty string means no problem; callers test it with isEmpty.
    return {};
}

// The active column as wide as its words and heading need in the language
// shown: Windows's font takes more than the 80 pixels the column starts with.
void fitActiveColumn(QTableWidget* grid)
{
    // Per side, the focus frame margin plus one pixel, doubled, plus two pixels. The header adds
    // its own margin the same way.
    const int cellMargin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    const int headerMargin =
        2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader()) +
        2;
    // The width starts at 80 and only grows. Both words (active and not active) and the heading
    // are measured, so a switch of language cannot cut either state.
    int width = 80;
    for (const bool active : {true, false})
        width = std::max(width, grid->fontMetrics().horizontalAdvance(phonebookActiveText(active)) +
                                    cellMargin);
    // The heading item can be missing before labels are set; then only the words count.
    if (const QTableWidgetItem* heading = grid->horizontalHeaderItem(kActiveColumn))
        width = std::max(
            width, grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading->text()) +
                       headerMargin);
    grid->setColumnWidth(kActiveColumn, width);
}

} // namespace

// buildPanel must run before the connects below, because it creates Grid1, the read, cancel and
// write buttons and the edits. Connecting earlier would use null pointers.
TfrmCallPhonebook::TfrmCallPhonebook(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmCallPhonebook"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Call Numbers Phonebook"));

    btnEnableCallFunction = named(new QPushButton(this), "btnEnableCallFunction");
    keepText(btnEnableCallFunction, "text", this, QT_TR_NOOP("Uključi Call funkciju"));
    btnDissableCallFunction = named(new QPushButton(this), "btnDissableCallFunction");
    keepText(btnDissableCallFunction, "text", this, QT_TR_NOOP("Isključi Call funkciju"));
    panCallNumbers = named(new QFrame(this), "panCallNumbers");
    panCallNumbers->setFrameShape(QFrame::StyledPanel);
    buildPanel();
    lbCallFunctionOff = named(new QLabel(this), "lbCallFunctionOff");
    keepText(lbCallFunctionOff, "text", this,
             QT_TR_NOOP("Imenik je dostupan dok je Call funkcija uključena."));
    lbCallFunctionOff->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(btnEnableCallFunction);
    top->addWidget(btnDissableCallFunction);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panCallNumbers, 1);
    layout->addWidget(lbCallFunctionOff, 0, Qt::AlignTop);

    // The four buttons that send to the unit are marked; Cancel is not among them.
    for (QAbstractButton* b : {btnEnableCallFunction, btnDissableCallFunction, btnPhonebookRead,
                               btnSetOnePhonebookRecord})
        markDeviceButton(b);
    connect(btnEnableCallFunction, &QPushButton::clicked, this,
            &TfrmCallPhonebook::btnEnableCallFunctionClick);
    connect(btnDissableCallFunction, &QPushButton::clicked, this,
            &TfrmCallPhonebook::btnDissableCallFunctionClick);
    connect(btnPhonebookRead, &QPushButton::clicked, this,
            &TfrmCallPhonebook::btnPhonebookReadClick);
    connect(btnSetOnePhonebookRecord, &QPushButton::clicked, this,
            &TfrmCallPhonebook::btnSetOnePhonebookRecordClick);
    connect(btnPhonebookCancel, &QPushButton::clicked, this,
            &TfrmCallPhonebook::btnPhonebookCancelClick);
    // Two separate runs: m_read drives the gauge and the cancel button, while m_readBack only
    // fetches a record after a write, so a read-back never moves the gauge.
    m_read = new ChainRun(m_unit, this);
    m_readBack = new ChainRun(m_unit, this);
    connect(&m_unit, &SessionLink::statusApplied, this,
            [this](const vms::link::StatusReport& status) {
                // Any nonzero callFunction counts as on.
                ShowCallFunction(status.callFunction != 0);
            });
    // Its own replies, whoever asked: a late one fills what it belongs to.
    connect(&m_unit, &SessionLink::replyDecoded, this, [this](const vms::link::Reply& reply) {
        if (const auto* record = std::get_if<vms::link::PhonebookReply>(&reply))
            HandlePhonebookRecord(*record);
    });
    connect(&m_unit, &SessionLink::unitChanged, this, [this] {
        // The last unit's records are not this one's, nor to be written to it.
        for (int row = 0; row < Grid1->rowCount(); ++row)
            showRowRead(row, false);
        for (QLineEdit* edit : {edGSMCallNumber, edCallNapomena})
            edit->clear();
        cbCallNmbrAktivan->setChecked(false);
    });
    connect(Grid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { Grid1ColRowChanged(column, row); });
    // A click on a row's number selects the row like a click on a cell.
    connect(Grid1->verticalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmCallPhonebook::Grid1GutterClick);
    connect(edCallNapomena, &QLineEdit::textChanged, this,
            &TfrmCallPhonebook::edCallNapomenaChange);
}

void TfrmCallPhonebook::buildPanel()
{
    QFrame* p = panCallNumbers;

    Grid1 = named(new QTableWidget(kRowCount, 3, p), "Grid1");
    // Labels go in before fitActiveColumn, so the heading's width is part of the measure.
    showHeaderLabels();
    Grid1->setColumnWidth(kNumberColumn, 120);
    Grid1->setColumnWidth(kNoteColumn, 100);
    fitActiveColumn(Grid1);
    // The gutter is fixed at 40 pixels; gridWidth below counts on that same 40.
    Grid1->verticalHeader()->setFixedWidth(40);
    Grid1->verticalHeader()->setSectionsClickable(true);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        // Filled before it is ever shown: a change signal per cell would only
        // have the hidden view and its header measure themselves again.
        const QSignalBlocker quiet(Grid1->model());
        for (int row = 0; row < kRowCount; ++row) {
            // Row headers are 1-based; selectRow shows the same number in the field, and the write
            // subtracts one.
            Grid1->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
            for (int column = 0; column < 3; ++column)
                Grid1->setItem(row, column, new QTableWidgetItem);
        }
    }
    // For example, with an active column of 80, a frame of 1 and a 17-pixel scrollbar:
    // 40+120+100+80+2+17 = 359 pixels, so all three columns show without horizontal scrolling.
    const int gridWidth = 40 + 120 + 100 + Grid1->columnWidth(kActiveColumn) +
                          2 * Grid1->frameWidth() + Grid1->verticalScrollBar()->sizeHint().width();
    Grid1->setMinimumSize(gridWidth, 320);

    btnPhonebookRead = bold(named(new QPushButton(p), "btnPhonebookRead"));
    keepText(btnPhonebookRead, "text", this, QT_TR_NOOP("Pročitaj"));
    sGauge1 = named(new Gauge(p), "sGauge1");
    sGauge1->setProgress(0);
    // The gauge and Cancel stay hidden until a read starts; endRead hides them again.
    sGauge1->setVisible(false);
    btnPhonebookCancel = named(new QPushButton(p), "btnPhonebookCancel");
    keepText(btnPhonebookCancel, "text", this, QT_TR_NOOP("Prekini"));
    btnPhonebookCancel->setVisible(false);

    sLabel3 = named(new QLabel(p), "sLabel3");
    keepText(sLabel3, "text", this, QT_TR_NOOP("Polje za upis:"));
    edCallNmbrField = named(new QLineEdit(p), "edCallNmbrField");
    // Read-only: only selectRow fills it, so the record number always comes from a table row.
    edCallNmbrField->setReadOnly(true);
    cbCallNmbrAktivan = bold(named(new QCheckBox(p), "cbCallNmbrAktivan"));
    keepText(cbCallNmbrAktivan, "text", this, QT_TR_NOOP("Aktivan"));
    sLabel1 = named(new QLabel(p), "sLabel1");
    keepText(sLabel1, "text", this, QT_TR_NOOP("Broj telefona:"));
    edGSMCallNumber = named(new QLineEdit(p), "edGSMCallNumber");
    sLabel4 = named(new QLabel(p), "sLabel4");
    keepText(sLabel4, "text", this, QT_TR_NOOP("Max 15 chars"));
    sLabel2 = named(new QLabel(p), "sLabel2");
    keepText(sLabel2, "text", this, QT_TR_NOOP("Napomena:"));
    edCallNapomena = named(new QLineEdit(p), "edCallNapomena");
    sLabel5 = named(new QLabel(p), "sLabel5");
    keepText(sLabel5, "text", this, QT_TR_NOOP("Max 6 chars"));
    watchTextFit(edGSMCallNumber);
    // Only the note gets an explicit limit here.
    watchTextFit(edCallNapomena, vms::link::kPhonebookNoteMaxChars);
    btnSetOnePhonebookRecord = bold(named(new QPushButton(p), "btnSetOnePhonebookRecord"));
    keepText(btnSetOnePhonebookRecord, "text", this, QT_TR_NOOP("Upiši"));

    // Wide enough for a whole number of the record without scrolling.
    const int numberWidth =
        edGSMCallNumber->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('0'))) + 12;
    edGSMCallNumber->setMinimumWidth(numberWidth);

    auto* fields = new QGridLayout;
    fields->addWidget(sLabel3, 0, 0);
    fields->addWidget(edCallNmbrField, 0, 1);
    fields->addWidget(cbCallNmbrAktivan, 1, 1);
    fields->addWidget(sLabel1, 2, 0);
    fields->addWidget(edGSMCallNumber, 2, 1);
    fields->addWidget(sLabel4, 2, 2);
    fields->addWidget(sLabel2, 3, 0);
    fields->addWidget(edCallNapomena, 3, 1);
    fields->addWidget(sLabel5, 3, 2);
    fields->setColumnStretch(1, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(btnPhonebookRead);
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(sGauge1, 1);
    gaugeRow->addWidget(btnPhonebookCancel);
    side->addLayout(gaugeRow);
    side->addSpacing(12);
    side->addLayout(fields);
    side->addWidget(btnSetOnePhonebookRecord);
    // Cleared before each write and set through showWriteHeld when it succeeds.
    lbWriteNote = makeWriteNote(p, m_unit);
    lbWriteNote->setWordWrap(true);
    side->addWidget(lbWriteNote);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(p);
    layout->addWidget(Grid1, 1);
    layout->addLayout(side);
}

// The panel's enabled state always follows on; showing, hiding and resizing happen only when its
// visibility actually changes.
void TfrmCallPhonebook::ShowCallFunction(bool on)
{
    panCallNumbers->setEnabled(on);
    // Repeated status reports with the same state end here, so each one does not resize the
    // window.
    if (panCallNumbers->isVisibleTo(this) == on)
        return;
    // An open window shrinks to the buttons and the line, and gets its size
    // back when the phonebook returns.
    if (!on && isVisible())
        m_sizeWithPanel = size();
    // The one going away first, so that the window is never asked to hold both.
    if (on) {
        lbCallFunctionOff->hide();
        panCallNumbers->show();
    } else {
        panCallNumbers->hide();
        lbCallFunctionOff->show();
    }
    if (!isVisible())
        return;
    // The new minimum first, or it would hold the window at the old one.
    layout()->activate();
    // m_sizeWithPanel stays invalid until the panel has once been hidden in an open window; until
    // then, a returning panel gets no resize.
    if (on && m_sizeWithPanel.isValid())
        resize(m_sizeWithPanel);
    else if (!on)
        adjustSize();
}

// Prefers the state stored in kActiveRole. A cell without it (a record with an empty number) falls
// back to comparing its text with the current language's word for active.
bool TfrmCallPhonebook::isActive(int row) const
{
    const QTableWidgetItem* item = Grid1->item(row, kActiveColumn);
    if (item == nullptr)
        return false;
    const QVariant active = item->data(kActiveRole);
    return active.isValid() ? active.toBool() : item->text() == phonebookActiveText(true);
}

void TfrmCallPhonebook::showHeaderLabels()
{
    Grid1->setHorizontalHeaderLabels({tr("Broj telefona"), tr("Napomena"), tr("Aktivan")});
}

// On a language change, the texts, headings and column width are redone. Active words are
// rewritten from the stored state, so they follow the new language. Cells without a stored state
// keep their text.
void TfrmCallPhonebook::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate(this);
        showHeaderLabels();
        fitActiveColumn(Grid1);
        for (int row = 0; row < Grid1->rowCount(); ++row) {
            QTableWidgetItem* item = Grid1->item(row, kActiveColumn);
            if (item != nullptr && item->data(kActiveRole).isValid())
                item->setText(phonebookActiveText(item->data(kActiveRole).toBool()));
        }
    }
    // The base class sees every event, including this one.
    QWidget::changeEvent(event);
}

QString TfrmCallPhonebook::cellText(int row, int column) const
{
    const QTableWidgetItem* item = Grid1->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Creates the item if the row lacks one, so a write to a cell never needs a prior setItem.
void TfrmCallPhonebook::setCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = Grid1->item(row, column))
        item->setText(text);
    else
        Grid1->setItem(row, column, new QTableWidgetItem(text));
}

// Nothing is sent, and nothing is told, when the unit cannot take a request.
void TfrmCallPhonebook::btnEnableCallFunctionClick()
{
    if (!m_unit.canSend())
        return;
    m_unit.send(vms::link::requests::setCallFunction(true));
}

void TfrmCallPhonebook::btnDissableCallFunctionClick()
{
    if (!m_unit.canSend())
        return;
    m_unit.send(vms::link::requests::setCallFunction(false));
}

// Both bounds are inclusive: (index, index) reads one record. Each index becomes a
// getPhonebookRecord request, only a PhonebookReply counts as its answer, and each waits
// kChainTicks.
std::shared_ptr<vms::protocol::ChainedRead> TfrmCallPhonebook::recordsRead(std::uint16_t first,
                                                                           std::uint16_t last) const
{
    return std::make_shared<vms::protocol::ChainedRead>(
        first, last,
        [](std::uint16_t index) { return vms::link::requests::getPhonebookRecord(index); },
        [](const vms::link::Reply& reply) {
            return std::holds_alternative<vms::link::PhonebookReply>(reply);
        },
        kChainTicks);
}

void TfrmCallPhonebook::btnPhonebookReadClick()
{
    // One past the last record: the device's answer to it ends the read.
    if (!m_read->start(recordsRead(0, vms::link::kPhonebookSize), {btnPhonebookRead},
                       [this](std::uint16_t next, const QString& why) {
                           // endRead blanks the rows not reached. Only a read that stopped short
                           // (non-empty why) is told, with how many records it did read.
                           const int read = endRead(next);
                           if (!why.isEmpty())
                               dialogs().warning(
                                   this, why +
                                             readCountText(read, vms::link::kPhonebookSize,
                                                           tr("zapisa", "one"), tr("zapisa", "few"),
                                                           tr("zapisa", "many")) +
                                             QLatin1Char('.'));
                       }))
        return;
    // HandlePhonebookRecord sets the progress as the next index plus one.
    sGauge1->setMaximum(100);
    sGauge1->setProgress(0);
    sGauge1->setVisible(true);
    btnPhonebookCancel->setVisible(true);
}

TfrmCallPhonebook::~TfrmCallPhonebook() = default;

void TfrmCallPhonebook::showRowRead(int row, bool read)
{
    // Computed once from a default item, so read rows regain exactly the usual flags.
    static const Qt::ItemFlags usual = QTableWidgetItem().flags();
    // Shaded, a record not read does not pass for an empty one.
    const QBrush shade = read ? QBrush() : palette().brush(QPalette::Disabled, QPalette::Window);
    for (int column = 0; column < Grid1->columnCount(); ++column) {
        // Only a row marked not read loses its text; a read row keeps what HandlePhonebookRecord
        // just wrote.
        if (!read)
            setCellText(row, column, {});
        if (QTableWidgetItem* item = Grid1->item(row, column)) {
            item->setFlags(read ? usual : usual & ~Qt::ItemIsEnabled);
            item->setBackground(shade);
        }
    }
}

int TfrmCallPhonebook::endRead(std::uint16_t next)
{
    // Clamped to the row count. For example, next = kPhonebookSize + 1 after the extra index gives
    // read = kPhonebookSize and no row is blanked; next = 37 blanks rows 37 onward and returns 37.
    const int read = std::min<int>(next, vms::link::kPhonebookSize);
    // Not old records that look fresh: the rows not read are emptied.
    for (int row = read; row < vms::link::kPhonebookSize && row < Grid1->rowCount(); ++row)
        showRowRead(row, false);
    sGauge1->setVisible(false);
    btnPhonebookCancel->setVisible(false);
    return read;
}

void TfrmCallPhonebook::btnPhonebookCancelClick()
{
    m_read->cancel();
}

void TfrmCallPhonebook::HandlePhonebookRecord(const vms::link::PhonebookReply& reply)
{
    // While the full read counts, the gauge shows the record it asks for next.
    if (m_read->counting())
        sGauge1->setProgress(m_read->read()->next() + 1);

    // Only the low byte addresses a row; anything from 100 on has no row.
    if (reply.row < vms::link::kPhonebookSize && reply.row < Grid1->rowCount()) {
        const vms::link::PhonebookRecord& record = reply.record;
        setCellText(reply.row, kNumberColumn, QString::fromStdU16String(record.number));
        setCellText(reply.row, kNoteColumn, QString::fromStdU16String(record.note));
        setCellText(reply.row, kActiveColumn, phonebookActiveText(record));
        // The state, not its word, which follows the language.
        Grid1->item(reply.row, kActiveColumn)
            ->setData(kActiveRole, record.number.empty() ? QVariant() : QVariant(record.active));
        // Unshades and re-enables the row that was just filled.
        showRowRead(reply.row, true);
    }
}

void TfrmCallPhonebook::Grid1ColRowChanged(int /*ACol*/, int ARow)
{
    selectRow(ARow);
}

void TfrmCallPhonebook::Grid1GutterClick(int ARow)
{
    selectRow(ARow);
}

// Copies the row into the edit fields. The check box follows isActive, not the raw word.
void TfrmCallPhonebook::selectRow(int row)
{
    // The grid reports -1 when it loses its current cell.
    if (row < 0 || row >= Grid1->rowCount())
        return;
    edCallNmbrField->setText(QString::number(row + 1));
    edGSMCallNumber->setText(cellText(row, kNumberColumn));
    edCallNapomena->setText(cellText(row, kNoteColumn));
    cbCallNmbrAktivan->setChecked(isActive(row));
}

void TfrmCallPhonebook::edCallNapomenaChange()
{
    // Rechecked on every edit of the note, against the note's own limit.
    showTextFit(edCallNapomena, vms::link::kPhonebookNoteMaxChars);
}

void TfrmCallPhonebook::btnSetOnePhonebookRecordClick()
{
    if (!m_unit.canSend())
        return;

    // Everything is checked before anything is sent: a record the device
    // cannot hold is refused rather than cut or sent to a made-up index.
    const QString field = edCallNmbrField->text().trimmed();
    // The field is empty until a row has been selected.
    if (field.isEmpty()) {
        dialogs().warning(this, tr("Polje za upis je prazno: izaberite red u tabeli."));
        return;
    }
    std::int32_t recordNumber = 0;
    try {
        // A text that is not an integer throws ConvertError, whose own message is shown.
        recordNumber = vms::link::parseInteger(field.toStdU16String());
    } catch (const vms::link::ConvertError& e) {
        dialogs().error(this, QString::fromStdU16String(e.text()));
        return;
    }
    // For example, field "1" passes and becomes index 0; "0" or anything above kPhonebookSize is
    // refused.
    if (recordNumber < 1 || recordNumber > vms::link::kPhonebookSize) {
        dialogs().warning(this,
                          tr("Broj zapisa mora biti od 1 do %1.").arg(vms::link::kPhonebookSize));
        return;
    }
    // The user may accept replacement letters, which are written into the fields. If they decline,
    // nothing is sent.
    if (!offerKeepableTexts(
            this, {{edGSMCallNumber, tr("Broj telefona"), vms::link::kPhonebookNumberMaxChars},
                   {edCallNapomena, tr("Napomena"), vms::link::kPhonebookNoteMaxChars}}))
        return;
    // The texts are read only after the offer, so the replacements are what gets checked and sent.
    const QString number = edGSMCallNumber->text();
    const QString note = edCallNapomena->text();
    // Only the first problem is shown; the write stops there.
    for (const QString& problem :
         {fieldProblem(number, tr("Broj telefona"), vms::link::kPhonebookNumberMaxChars),
          fieldProblem(note, tr("Napomena"), vms::link::kPhonebookNoteMaxChars)}) {
        if (!problem.isEmpty()) {
            dialogs().warning(this, problem);
            return;
        }
    }

    const auto index = static_cast<std::uint16_t>(recordNumber - 1);
    vms::link::PhonebookRecord entry;
    entry.number = number.toStdU16String();
    entry.note = note.toStdU16String();
    entry.active = cbCallNmbrAktivan->isChecked();

    // A write ends a running read: the unit answers the write and its
    // read-back first.
    m_read->cancel();
    // One write at a time from this button.
    auto busy =
        std::make_shared<BusyControls>(std::initializer_list<QWidget*>{btnSetOnePhonebookRecord});
    lbWriteNote->clear();
    // Only the single Phonebook item at index is listed for the batch, so the other default fields
    // of target are not written.
    vms::settings::DeviceSettings target;
    target.phonebook[index] = entry;
    runWriteBatch(
        m_unit, this, target, {{vms::settings::Group::Phonebook, index}},
        [](vms::settings::Item, bool) {}, shownItemName, false,
        [this, busy, index](const QString& failed, vms::protocol::Outcome outcome) {
            // Cut by an unplug, the unit may still have kept it: the message
            // says what is known. One record left unanswered is told as ever.
            if (!failed.isEmpty()) {
                if (outcome != vms::protocol::Outcome::NoAnswer)
                    dialogs().warning(this, failed);
                else
                    dialogs().warning(this,
                                      QCoreApplication::translate("vms::windows::TMainForm",
                                                                  "Nema odgovora iz uredjaja!"));
                return;
            }
            // Reached only when no record failed.
            showWriteHeld(lbWriteNote, false);
            // If the unit is gone by now, there is no read-back.
            if (!m_unit.canSend())
                return;
            // Read the record back so the grid shows what the device now holds.
            m_readBack->start(recordsRead(index, index), {}, [](std::uint16_t, const QString&) {});
        });
}

} // namespace vms::windows
