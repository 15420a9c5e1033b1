/*
 * Builds the dashboard panel of labels, a signal gauge and coloured shapes in a three-column grid,
 * and shows the unit's status reports on it. Captions are registered with keepText, while headings
 * are stored in m_headings and set again on a language change. Value labels are pinned to a fixed
 * size wide enough for their widest expected text, with a property counting the characters it
 * fits, so setValueText measures only when a longer text arrives. showStatus keeps the last report
 * shown in m_statusShown and sets only the values that differ; changeEvent reuses that report to
 * put state texts into the new language, and clearValues forgets it. showPresence switches between
 * the saved palette and a red copy and greys values that are stale.
 */
#include "windows/Dashboard.h"

#include "windows/Controls.h"
#include "windows/Retranslate.h"
#include "windows/StateTexts.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/Shape.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace vms::windows
{
namespace
{

// The context its kept texts are translated in.
const char* const kContext = "vms::windows::TMainForm";

const QColor kPanelText(66, 72, 80);
const QColor kPurple(128, 0, 128);
const QColor kRed(255, 0, 0);

// The heading over the signal gauge, drawn on as a rule.
constexpr int kSignalSpaces = 53;

// Starts from the widget's current font, so family and size stay as they were.
QFont boldFont(const QWidget* widget, bool underline = false)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

// Only the enabled look: a disabled control takes the panel's disabled text
// colour, grey on the panel, black on the red one, so that a stale value
// looks stale and every text stays readable on red.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        // Both roles are set so the same call colours labels and the relay button.
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(palette);
}

// A label of fixed size does not make its panel lay out again whenever its
// text changes, which a status report does ten times a second. The label
// remembers how many characters it was sized for, so that measuring text,
// which costs more than the layout, happens only when a longer text comes.
const char* const kFitsChars = "vmsFitsChars";

int textWidth(const QLabel* label, const QString& text)
{
    // A little slack for glyphs wider than the ones measured.
    return label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() + 6;
}

void pinSize(QLabel* label, const QString& widest)
{
    // Never narrower than the size hint; the height comes from the size hint too.
    const int width = std::max(label->sizeHint().width(), textWidth(label, widest));
    label->setFixedSize(width, label->sizeHint().height());
    // Records the longer of the widest and the current text in characters. For example, lbSMSTx is
    // pinned for "65535", 5 characters, so a 6-character count makes setValueText measure again.
    label->setProperty(kFitsChars, std::max(widest.size(), label->text().size()));
}

} // namespace

void setValueText(QLabel* label, const QString& text)
{
    // An unchanged text costs no measuring and no repaint.
    if (label->text() == text)
        return;
    // An unpinned label has no property, which reads as 0, so its first non-empty text is
    // measured.
    if (text.size() > label->property(kFitsChars).toLongLong()) {
        const int needed = textWidth(label, text);
        // pinSize made the width fixed, so maximumWidth is that width; a label only grows here and
        // keeps its width for shorter texts.
        if (needed > label->maximumWidth())
            label->setFixedWidth(needed);
        label->setProperty(kFitsChars, text.size());
    }
    label->setText(text);
}

Dashboard::Dashboard(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("sPanel1"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setTextColour(this, kPanelText);
    // Saved after the text colour is set: it is the palette showPresence restores and the base of
    // its red copy.
    m_palette = palette();
    build();
}

void Dashboard::build()
{
    QFrame* p = this;
    // Texts from the device (firmware, phone number) are shown as they are:
    // never as markup, which could fake the display or load files.
    auto label = [p](const char* name, const QString& text) {
        QLabel* l = named(new QLabel(text, p), name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto caption = [&label](const char* name, const char* text) {
        // Starts empty; keepText supplies the translated text.
        QLabel* l = label(name, QString());
        keepText(l, "text", kContext, text);
        return l;
    };
    // The spaces draw the underline on as a rule.
    auto heading = [this, &label](const char* name, const char* text, int spaces) {
        QLabel* l = label(name, QString());
        // The heading is stored before it is shown, and showHeading takes the stored entry; its
        // font is set after the text.
        m_headings.push_back({l, text, spaces});
        showHeading(m_headings.back());
        l->setFont(boldFont(l, true));
        return l;
    };

    sLabel1 = caption("sLabel1", QT_TR_NOOP("Firmware:"));
    sLabel1->setFont(boldFont(sLabel1));
    lbFirmwareInfo = label("lbFirmwareInfo", QStringLiteral("______"));
    lbFirmwareInfo->setFont(boldFont(lbFirmwareInfo));
    setTextColour(lbFirmwareInfo, kPurple);
    lbFirmwareInfo->setWordWrap(true);

    // Built with tr directly, not kept, so changeEvent and clearValues set this label themselves.
    lbGSMSignal =
        label("lbGSMSignal", tr("GSM Signal [00]:") + QString(kSignalSpaces, QLatin1Char(' ')));
    lbGSMSignal->setFont(boldFont(lbGSMSignal, true));
    gaGSMSignal = named(new Gauge(p), "gaGSMSignal");
    // The gauge starts full, on a 0 to 5 scale.
    gaGSMSignal->setRange(0, 5);
    gaGSMSignal->setProgress(5);
    lbNetworkState = label("lbNetworkState", tr("Network State"));
    lbNetworkState->setFont(boldFont(lbNetworkState));

    sLabel11 = heading("sLabel11", QT_TR_NOOP("CALL FUNKCIJA"), 56);
    sLabel8 = caption("sLabel8", QT_TR_NOOP("Status:"));
    lbCallFuncEnabled = label("lbCallFuncEnabled", QStringLiteral("__________"));
    sLabel7 = caption("sLabel7", QT_TR_NOOP("Broj Telefona:"));
    sLabel6 = label("sLabel6", QStringLiteral("____"));

    sLabel10 = heading("sLabel10", QT_TR_NOOP("DIGITALNI ULAZI/IZLAZI"), 40);
    shapeDIN1 = named(new vms::windows::Shape(p), "shapeDIN1");
    shapeDIN2 = named(new vms::windows::Shape(p), "shapeDIN2");
    shapeDIN3 = named(new vms::windows::Shape(p), "shapeDIN3");
    sLabel13 = caption("sLabel13", QT_TR_NOOP("Ulaz 1"));
    sLabel14 = caption("sLabel14", QT_TR_NOOP("Ulaz 2"));
    sLabel15 = caption("sLabel15", QT_TR_NOOP("Ulaz 3"));
    for (QLabel* l : {sLabel13, sLabel14, sLabel15}) {
        l->setFont(boldFont(l));
        setTextColour(l, Qt::black);
    }
    sLabel16 = caption("sLabel16", QT_TR_NOOP("RELEJNI IZLAZ"));
    setTextColour(sLabel16, Qt::black);
    btRele1Togle = named(new QPushButton(p), "btRele1Togle");
    keepText(btRele1Togle, "text", kContext, QT_TR_NOOP("Togle"));
    btRele1Togle->setFont(boldFont(btRele1Togle));
    shapeLEDRele = named(new vms::windows::Shape(p), "shapeLEDRele");

    sLabel9 = heading("sLabel9", QT_TR_NOOP("ANALOGNI ULAZI"), 53);
    sLabel2 = caption("sLabel2", QT_TR_NOOP("ADKanal1:"));
    lbADRaw1 = label("lbADRaw1", QStringLiteral("____"));
    lbADCh1Val = label("lbADCh1Val", QStringLiteral("_______"));
    sLabel3 = caption("sLabel3", QT_TR_NOOP("ADKanal2:"));
    lbADRaw2 = label("lbADRaw2", QStringLiteral("____"));
    lbADCh2Val = label("lbADCh2Val", QStringLiteral("_______"));
    for (QLabel* l : {lbADRaw1, lbADRaw2})
        keepText(l, "toolTip", kContext, QT_TR_NOOP("ADRaw vrednost"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        keepText(l, "toolTip", kContext, QT_TR_NOOP("Kalkulisana AD Vrednost"));

    sLabel12 = heading("sLabel12", QT_TR_NOOP("STATISTIKA"), 60);
    sLabel4 = caption("sLabel4", QT_TR_NOOP("SMSa Poslato:"));
    lbSMSTx = label("lbSMSTx", QStringLiteral("__________"));
    sLabel5 = caption("sLabel5", QT_TR_NOOP("SMSa Primljeno:"));
    lbSMSRx = label("lbSMSRx", QStringLiteral("__________"));

    auto* grid = new QGridLayout(p);
    // Columns: caption, value, and a third column that takes any spare width; pair lets the value
    // span columns 1 and 2.
    grid->setColumnStretch(2, 1);
    int row = 0;
    auto pair = [grid, &row](QWidget* a, QWidget* b) {
        grid->addWidget(a, row, 0);
        grid->addWidget(b, row, 1, 1, 2);
        ++row;
    };
    auto whole = [grid, &row](QWidget* w) {
        grid->addWidget(w, row, 0, 1, 3);
        ++row;
    };

    pair(sLabel1, lbFirmwareInfo);
    whole(lbGSMSignal);
    grid->addWidget(gaGSMSignal, row, 0, 1, 2);
    grid->addWidget(lbNetworkState, row, 2);
    ++row;
    whole(sLabel11);
    pair(sLabel8, lbCallFuncEnabled);
    pair(sLabel7, sLabel6);
    whole(sLabel10);
    auto* inputs = new QHBoxLayout;
    for (auto [shape, caption] : {std::pair{shapeDIN1, sLabel13}, std::pair{shapeDIN2, sLabel14},
                                  std::pair{shapeDIN3, sLabel15}}) {
        inputs->addWidget(shape);
        inputs->addWidget(caption);
        inputs->addSpacing(12);
    }
    inputs->addStretch(1);
    grid->addLayout(inputs, row++, 0, 1, 3);
    auto* relay = new QHBoxLayout;
    relay->addWidget(sLabel16);
    relay->addSpacing(12);
    relay->addWidget(btRele1Togle);
    relay->addWidget(shapeLEDRele);
    relay->addStretch(1);
    grid->addLayout(relay, row++, 0, 1, 3);
    whole(sLabel9);
    grid->addWidget(sLabel2, row, 0);
    grid->addWidget(lbADRaw1, row, 1);
    grid->addWidget(lbADCh1Val, row, 2);
    ++row;
    grid->addWidget(sLabel3, row, 0);
    grid->addWidget(lbADRaw2, row, 1);
    grid->addWidget(lbADCh2Val, row, 2);
    ++row;
    // The second analog channel is laid out but hidden; showStatus still keeps its values up to
    // date.
    for (QLabel* hidden : {sLabel3, lbADRaw2, lbADCh2Val})
        hidden->hide();
    whole(sLabel12);
    pair(sLabel4, lbSMSTx);
    pair(sLabel5, lbSMSRx);
    // A stretch row after the last one keeps the rows together at the top.
    grid->setRowStretch(row, 1);

    // Pinned to its starting text, the heading with its 53 trailing spaces.
    pinSize(lbGSMSignal, lbGSMSignal->text());
    pinStateWidths();
    // Sixteen characters, room for a leading '+' and fifteen digits.
    pinSize(sLabel6, QStringLiteral("+000000000000000"));
    for (QLabel* l : {lbADRaw1, lbADRaw2, lbSMSTx, lbSMSRx})
        pinSize(l, QStringLiteral("65535"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        pinSize(l, QStringLiteral("-00000.0000"));
    // The values change with every poll: labels that paint their own
    // background spare the panel behind them a repaint each time.
    for (QLabel* l : {lbGSMSignal, lbNetworkState, lbCallFuncEnabled, lbADRaw1, lbADCh1Val,
                      lbADRaw2, lbADCh2Val, lbSMSTx, lbSMSRx})
        l->setAutoFillBackground(true);
}

void Dashboard::showHeading(const Heading& heading)
{
    // `source` is the untranslated text, so calling this after a language change shows the new
    // words; the spaces go after the translation.
    heading.label->setText(tr(heading.source) + QString(heading.spaces, QLatin1Char(' ')));
}

void Dashboard::pinStateWidths()
{
    QString widestState;
    // States 0 to 4 are compared by measured pixels, not by character count, since a shorter word
    // can be wider.
    for (int state = 0; state <= 4; ++state) {
        const QString text = networkStateText(static_cast<std::uint8_t>(state));
        if (textWidth(lbNetworkState, text) > textWidth(lbNetworkState, widestState))
            widestState = text;
    }
    pinSize(lbNetworkState, widestState);
    const QString on = tr("Ukljucena");
    const QString off = tr("Iskljucena");
    // Re-run on each language change, because the translated words have other widths.
    pinSize(lbCallFuncEnabled,
            textWidth(lbCallFuncEnabled, on) > textWidth(lbCallFuncEnabled, off) ? on : off);
}

void Dashboard::changeEvent(QEvent* event)
{
    // The kept texts follow with the main window's; these are built here.
    if (event->type() == QEvent::LanguageChange) {
        for (const Heading& heading : m_headings)
            showHeading(heading);
        // Texts that show a state show the same state in the new words.
        if (m_statusShown) {
            setValueText(lbGSMSignal, tr("GSM Signal [RSSI: %1]").arg(m_statusShown->rssi));
            setValueText(lbNetworkState, networkStateText(m_statusShown->networkState));
            setValueText(lbCallFuncEnabled,
                         m_statusShown->callFunction != 0 ? tr("Ukljucena") : tr("Iskljucena"));
        } else {
            // Keeps the trailing spaces the label has now. For example, after build it holds "GSM
            // Signal [00]:" and 53 spaces, so the new words get 53 spaces; after clearValues it
            // has none and gets none.
            const qsizetype spaces =
                lbGSMSignal->text().size() - lbGSMSignal->text().trimmed().size();
            setValueText(lbGSMSignal, tr("GSM Signal [00]:") + QString(spaces, QLatin1Char(' ')));
            setValueText(lbNetworkState, tr("Network State"));
        }
        // Widths are pinned again after the new texts, so the widest translated state still fits.
        pinStateWidths();
    }
    // Every event, a language change included, still goes on to QFrame.
    QFrame::changeEvent(event);
}

void Dashboard::showStatus(const vms::link::StatusReport& status)
{
    // Polls mostly repeat the last status: only values that differ from the
    // shown one are formatted and set again.
    using vms::link::StatusReport;
    // exchange stores the new report and hands back the previous one in one step; with no previous
    // report every member counts as changed, so the first report sets every value.
    const std::optional<StatusReport> last = std::exchange(m_statusShown, status);
    const auto changed = [&](auto member) { return !last || (*last).*member != status.*member; };
    const QColor white(255, 255, 255);
    if (changed(&StatusReport::phoneNumber))
        setValueText(sLabel6, toQString(status.phoneNumber));
    if (changed(&StatusReport::rssi))
        setValueText(lbGSMSignal, tr("GSM Signal [RSSI: %1]").arg(status.rssi));
    // The gauge and the shapes are set from every report, changed or not.
    gaGSMSignal->setProgress(status.signal);
    shapeDIN1->setBrushColor(status.din1 != 0 ? QColor(255, 255, 0) : white);
    shapeDIN2->setBrushColor(status.din2 != 0 ? QColor(255, 255, 0) : white);
    shapeDIN3->setBrushColor(status.din3 != 0 ? QColor(255, 255, 0) : white);
    shapeLEDRele->setBrushColor(status.relay != 0 ? QColor(0, 128, 0) : white);
    if (changed(&StatusReport::raw1))
        setValueText(lbADRaw1, QString::number(status.raw1));
    if (changed(&StatusReport::raw2))
        setValueText(lbADRaw2, QString::number(status.raw2));
    if (changed(&StatusReport::smsTx))
        setValueText(lbSMSTx, QString::number(status.smsTx));
    if (changed(&StatusReport::smsRx))
        setValueText(lbSMSRx, QString::number(status.smsRx));
    if (changed(&StatusReport::calc1))
        setValueText(lbADCh1Val, fixedPointText(status.calc1));
    if (changed(&StatusReport::calc2))
        setValueText(lbADCh2Val, fixedPointText(status.calc2));

    if (changed(&StatusReport::networkState)) {
        setValueText(lbNetworkState, networkStateText(status.networkState));
        const QColor networkColour = networkStateColour(status.networkState);
        // The palette is set again only when the colour differs, not just because the state's text
        // changed.
        if (lbNetworkState->palette().color(QPalette::Active, QPalette::WindowText) !=
            networkColour)
            setTextColour(lbNetworkState, networkColour);
    }
    if (changed(&StatusReport::callFunction))
        setValueText(lbCallFuncEnabled,
                     status.callFunction != 0 ? tr("Ukljucena") : tr("Iskljucena"));
}

void Dashboard::showPresence(bool present, bool fresh)
{
    if (present) {
        setPalette(m_palette);
    } else {
        // The red goes into all three groups, so the disabled panel shows red too.
        QPalette red = m_palette;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            red.setColor(group, QPalette::Window, kRed);
        // The panel's grey text is hard to read on red; black reads well.
        red.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
        setPalette(red);
    }
    // Disabling the panel disables all its children, so with no unit present the values are greyed
    // whatever `fresh` says.
    setEnabled(present);
    // Values that no reply has confirmed lately draw greyed; they are kept.
    for (QWidget* value : valueControls())
        value->setEnabled(fresh);
}

void Dashboard::clearValues()
{
    // With no report remembered, the next showStatus sets every value again, and changeEvent
    // rebuilds the placeholder texts instead.
    m_statusShown.reset();
    // Written without trailing spaces, unlike the text from build.
    setValueText(lbGSMSignal, tr("GSM Signal [00]:"));
    gaGSMSignal->setProgress(0);
    setValueText(lbNetworkState, tr("Network State"));
    for (QLabel* l : {lbCallFuncEnabled, lbSMSTx, lbSMSRx})
        setValueText(l, QStringLiteral("__________"));
    for (QLabel* l : {sLabel6, lbADRaw1, lbADRaw2})
        setValueText(l, QStringLiteral("____"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        setValueText(l, QStringLiteral("_______"));
    for (vms::windows::Shape* shape : {shapeDIN1, shapeDIN2, shapeDIN3, shapeLEDRele})
        shape->setBrushColor(Qt::white);
}

std::vector<QWidget*> Dashboard::valueControls() const
{
    // The controls showPresence greys when stale; headings and captions are left out, so they keep
    // their normal look.
    return {lbGSMSignal, gaGSMSignal, lbNetworkState, lbCallFuncEnabled, sLabel6,
            shapeDIN1,   shapeDIN2,   shapeDIN3,      shapeLEDRele,      lbADRaw1,
            lbADCh1Val,  lbADRaw2,    lbADCh2Val,     lbSMSTx,           lbSMSRx};
}

} // namespace vms::windows
