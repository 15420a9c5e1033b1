/*
 * Turns field text into numbers through the link conversion functions, marks fields whose text the
 * unit cannot keep, saves files through the atomic writer, and keeps the enabled state and
 * tooltips of buttons that need a unit. Original tooltips are kept in dynamic properties on each
 * widget, so a warning tooltip can later give way to the control's own one again. Device buttons
 * sit in one process-wide list of guarded pointers; showDeviceInUse sets two flags and applies
 * them to every live button in that list. BusyControls counts holds in a property, so a control
 * held twice comes back only when the last hold ends, and then through setControlEnabled so the
 * device rules still apply.
 */
#include "windows/Controls.h"
#include "windows/Retranslate.h"

#include "windows/Dialogs.h"

#include "files/AtomicFile.h"
#include "link/FixedPoint.h"
#include "link/NumberText.h"
#include "link/TextCodec.h"
#include "link/Transliteration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QTime>
#include <QToolTip>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <span>

namespace vms::windows
{

char16_t decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // An empty decimal point from the locale falls back to '.'; only the first UTF-16 unit is used
    // as the separator.
    return point.isEmpty() ? u'.' : point.front().unicode();
}

long double decimalOf(const QLineEdit* edit)
{
    return vms::link::parseDecimal(edit->text().toStdU16String(), decimalSeparator());
}

std::int32_t integerOf(const QLineEdit* edit)
{
    return vms::link::parseInteger(edit->text().toStdU16String());
}

std::int32_t fixedPointOf(const QLineEdit* edit)
{
    return vms::link::toFixedPoint(decimalOf(edit));
}

std::int32_t integerOf(const QLineEdit* edit, std::int32_t lowest, std::int32_t highest,
                       const QString& field)
{
    return vms::link::parseIntegerIn(edit->text().toStdU16String(), lowest, highest,
                                     field.toStdU16String());
}

std::int32_t fixedPointOf(const QLineEdit* edit, const QString& field)
{
    // An empty optional means the value lies outside ±kFixedPointLimit; the message shows both
    // limits with the same separator the user types.
    if (const auto scaled = vms::link::toFixedPointIn(decimalOf(edit)))
        return *scaled;
    const char16_t separator = decimalSeparator();
    throw vms::link::RangeError(
        vms::link::rangeText(field.toStdU16String(),
                             vms::link::formatFixedPoint(-vms::link::kFixedPointLimit, separator),
                             vms::link::formatFixedPoint(vms::link::kFixedPointLimit, separator)));
}

QString fixedPointText(std::int32_t scaled)
{
    return toQString(vms::link::formatFixedPoint(scaled, decimalSeparator()));
}

QString toQString(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

QString firstUnkeepableLetter(const QString& text)
{
    const auto c = vms::link::firstUnkeptCharacter(text.toStdU16String());
    if (!c)
        return {};
    // The code point is passed whole to fromUcs4, so a character beyond U+FFFF comes back as its
    // surrogate pair rather than half of one.
    const char32_t letter = *c;
    return QString::fromUcs4(&letter, 1);
}

namespace
{

// The edit's own tooltip, recorded before the watcher first replaces it, so that showTextFit can
// restore it once the text fits again.
const char* const kOwnEditToolTip = "vmsOwnEditToolTip";

// Keeps the field's mark in step with its text, and with the language.
class TextFitWatch final : public QObject
{
public:
    // Parented to the edit, so the watcher is deleted with it and needs no other owner.
    TextFitWatch(QLineEdit* edit, std::size_t maxChars)
        : QObject(edit), m_edit(edit), m_maxChars(maxChars)
    {
        // Must come before the first showTextFit, which may overwrite the tooltip with a warning.
        edit->setProperty(kOwnEditToolTip, edit->toolTip());
        connect(edit, &QLineEdit::textChanged, this, [this] {
            showTextFit(m_edit, m_maxChars);
            tellTooLong();
        });
        edit->installEventFilter(this);
        showTextFit(edit, maxChars);
    }

protected:
    // Returns false so the edit still gets every event; on a language change the warning tooltip
    // is rebuilt in the new words.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::LanguageChange)
            showTextFit(m_edit, m_maxChars);
        return false;
    }

private:
    // Said as it becomes true, not first when the user points at the field.
    void tellTooLong()
    {
        // m_told holds the last problem told, so the tooltip pops up only when the problem text
        // changes, not at each keystroke; it is hidden as soon as the problem is gone.
        const QString problem = replacementTooLong(m_edit->text(), m_maxChars);
        if (problem == m_told)
            return;
        m_told = problem;
        if (problem.isEmpty())
            QToolTip::hideText();
        else if (m_edit->hasFocus())
            QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), problem, m_edit);
    }

    QLineEdit* m_edit;
    std::size_t m_maxChars;
    QString m_told;
};

} // namespace

// For example, with maxChars 5 and a text of three letters that transliterate makes six characters
// long, the message is returned; at five characters or fewer it is empty.
QString replacementTooLong(const QString& text, std::size_t maxChars)
{
    if (maxChars == 0 || firstUnkeepableLetter(text).isEmpty())
        return {};
    const QString kept = QString::fromStdU16String(vms::link::transliterate(text.toStdU16String()));
    // If the replaced text still holds a letter the unit cannot keep, length is not the problem,
    // so nothing is returned here and other checks deal with it.
    if (!firstUnkeepableLetter(kept).isEmpty() || static_cast<std::size_t>(kept.size()) <= maxChars)
        return {};
    return QCoreApplication::translate(
               "Controls", "„%1” bi se upisalo kao „%2”, %3 znakova, a staje najviše %4.")
        .arg(text, kept)
        .arg(kept.size())
        .arg(maxChars);
}

void showTextFit(QLineEdit* edit, std::size_t maxChars)
{
    const QString text = edit->text();
    const QString letter = firstUnkeepableLetter(text);
    // Measures the text as typed, not as replaced, in UTF-16 units, so a letter beyond U+FFFF
    // counts twice.
    const bool tooLong = maxChars > 0 && static_cast<std::size_t>(text.size()) > maxChars;
    // Takes the normal colour from the application palette for this widget, since the edit's own
    // palette may already be red.
    const QColor colour = letter.isEmpty() && !tooLong
                              ? QApplication::palette(edit).color(QPalette::Text)
                              : QColor(255, 0, 0);
    // The palette is set only when the colour changes, so typing does not raise a palette change
    // on every key.
    if (edit->palette().color(QPalette::Text) != colour) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, colour);
        edit->setPalette(palette);
    }
    const QVariant own = edit->property(kOwnEditToolTip);
    // Precedence: the replaced-too-long message first, then the letter that cannot be kept, then
    // the recorded own tooltip; an edit never watched has no recorded one and keeps whatever was
    // set last.
    if (const QString tooLong = replacementTooLong(text, maxChars); !tooLong.isEmpty())
        edit->setToolTip(tooLong);
    else if (!letter.isEmpty())
        edit->setToolTip(
            QCoreApplication::translate("Controls", "Slovo „%1” uređaj ne može da sačuva.")
                .arg(letter));
    else if (own.isValid())
        edit->setToolTip(own.toString());
}

void watchTextFit(QLineEdit* edit, std::size_t maxChars)
{
    // Ownership passes to the edit through the QObject parent set in the watcher's constructor.
    new TextFitWatch(edit, maxChars);
}

// True when no field needs replacing, when a letter has no replacement, or when the user accepts;
// false only for a replaced text that is too long or a refused question.
bool offerKeepableTexts(QWidget* parent, const std::vector<NamedField>& fields)
{
    std::vector<std::pair<QLineEdit*, QString>> replaced;
    QStringList lines;
    for (const NamedField& field : fields) {
        const QString typed = field.edit->text();
        if (firstUnkeepableLetter(typed).isEmpty())
            continue;
        const QString kept =
            QString::fromStdU16String(vms::link::transliterate(typed.toStdU16String()));
        // A letter with no replacement: the caller refuses the write.
        if (!firstUnkeepableLetter(kept).isEmpty())
            return true;
        if (const QString tooLong = replacementTooLong(typed, field.maxChars); !tooLong.isEmpty()) {
            dialogs().warning(parent, field.name + QStringLiteral(": ") + tooLong);
            return false;
        }
        replaced.emplace_back(field.edit, kept);
        lines << QCoreApplication::translate("Controls", "%1: „%2” → „%3”")
                     .arg(field.name, typed, kept);
    }
    if (replaced.empty())
        return true;
    const QString question =
        QCoreApplication::translate("Controls",
                                    "Uređaj ne može da sačuva neka slova. Upisati ovako?") +
        QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    if (!dialogs().confirm(parent, question,
                           QCoreApplication::translate("Controls", "Zamena slova")))
        return false;
    // The fields change only after the user says yes, and then all of them together.
    for (const auto& [edit, kept] : replaced)
        edit->setText(kept);
    return true;
}

bool saveFile(QWidget* parent, const QString& fileName, QByteArrayView data)
{
    // The writer returns an optional error text, and an empty one means the file was written;
    // userOnly gives a new file to its owner alone.
    const auto failure = vms::files::writeFileAtomically(
        std::filesystem::path(fileName.toStdU16String()),
        std::span(reinterpret_cast<const std::uint8_t*>(data.data()),
                  static_cast<std::size_t>(data.size())),
        vms::files::WriteOptions{.userOnly = true});
    if (!failure)
        return true;
    dialogs().error(parent,
                    QCoreApplication::translate("Controls", "Datoteka „%1” nije snimljena: %2")
                        .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(*failure)));
    return false;
}

QString savedText(const QString& fileName)
{
    // The local clock at the moment of the call, with only the file's base name; showSaved puts
    // the full path in the tooltip.
    return QCoreApplication::translate("Controls", "Sačuvano u %1: %2")
        .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
             QFileInfo(fileName).fileName());
}

void showSaved(QLabel* line, const QString& fileName)
{
    line->setText(savedText(fileName));
    line->setToolTip(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
}

namespace
{

const char* const kDeviceButton = "vmsDeviceButton";
const char* const kOwnToolTip = "vmsOwnToolTip";
// Holds a count rather than a flag, so that overlapping BusyControls on the same control stack up.
const char* const kBusy = "vmsBusy";
const char* const kUnitOnly = "vmsUnitOnly";

// g_fileInUse is only ever true while g_deviceInUse is (see showDeviceInUse).
bool g_deviceInUse = false;
bool g_fileInUse = false;

std::vector<QPointer<QAbstractButton>>& deviceButtons()
{
    // A function-local static, built on first use; entries turn null when their button is deleted
    // and are pruned in markDeviceButton.
    static std::vector<QPointer<QAbstractButton>> buttons;
    return buttons;
}

bool isBusy(const QWidget* control)
{
    return control->property(kBusy).toInt() > 0;
}

void applyDeviceInUse(QAbstractButton* button)
{
    // Three cases: a unit-only button with a file in use is disabled with its own reason; any
    // other button while a unit is in use gets its own tooltip back; with no unit in use every
    // device button is disabled.
    if (g_deviceInUse && g_fileInUse && button->property(kUnitOnly).toBool()) {
        button->setToolTip(QCoreApplication::translate("Controls", "Nije moguće na fajlu"));
        button->setEnabled(false);
    } else if (g_deviceInUse) {
        button->setToolTip(button->property(kOwnToolTip).toString());
        // A button held by a running action is given back by that action.
        if (!isBusy(button))
            button->setEnabled(true);
    } else {
        button->setToolTip(QCoreApplication::translate("Controls", "Uređaj nije prisutan"));
        button->setEnabled(false);
    }
}

} // namespace

void showValueNotRead(QLineEdit* edit)
{
    edit->clear();
    // The cleared field shows the hint instead of a value from another unit.
    keepText(edit, "placeholderText", "Controls", QT_TRANSLATE_NOOP("Controls", "nije pročitano"));
}

void showValueRead(QLineEdit* edit)
{
    forgetText(edit, "placeholderText");
    edit->setPlaceholderText({});
}

void markDeviceButton(QAbstractButton* button)
{
    button->setProperty(kDeviceButton, true);
    // The tooltip it has when marked becomes its own one, shown again whenever a unit is in use.
    button->setProperty(kOwnToolTip, button->toolTip());
    auto& buttons = deviceButtons();
    // Dead entries go before the new one is added, so the list does not grow with deleted windows.
    std::erase_if(buttons, [](const QPointer<QAbstractButton>& b) { return b.isNull(); });
    buttons.emplace_back(button);
    applyDeviceInUse(button);
}

void markUnitButton(QAbstractButton* button)
{
    // Set before markDeviceButton, so its first applyDeviceInUse already treats the button as
    // unit-only.
    button->setProperty(kUnitOnly, true);
    markDeviceButton(button);
}

void showDeviceInUse(bool inUse, bool file)
{
    g_deviceInUse = inUse;
    // The file flag counts only while a unit is in use, so the two flags never say "file but no
    // unit".
    g_fileInUse = inUse && file;
    for (const QPointer<QAbstractButton>& button : deviceButtons())
        if (button)
            applyDeviceInUse(button);
}

bool isDeviceButton(const QAbstractButton* button)
{
    return button->property(kDeviceButton).toBool();
}

void setOwnToolTip(QAbstractButton* button, const QString& toolTip)
{
    button->setProperty(kOwnToolTip, toolTip);
    // The tooltip is stored in any case, so applyDeviceInUse can show it once a unit comes into
    // use.
    button->setToolTip(
        g_deviceInUse ? toolTip : QCoreApplication::translate("Controls", "Uređaj nije prisutan"));
}

QString ownToolTip(const QAbstractButton* button)
{
    return button->property(kOwnToolTip).toString();
}

bool deviceInUseShown()
{
    return g_deviceInUse;
}

bool fileInUseShown()
{
    return g_fileInUse;
}

void setControlEnabled(QWidget* control, bool enabled)
{
    const bool deviceButton = control->property(kDeviceButton).toBool();
    const bool refused = g_fileInUse && control->property(kUnitOnly).toBool();
    // For example, a device button asked to be enabled stays disabled while no unit is in use, and
    // a unit-only one stays disabled while a file is in use; any other control simply follows
    // `enabled`.
    control->setEnabled(enabled && (!deviceButton || g_deviceInUse) && !refused);
}

BusyControls::BusyControls(std::initializer_list<QWidget*> controls)
{
    // The first pass moves focus off a held control before any control is disabled, since
    // disabling the focused one would hand the focus to its neighbour.
    for (QWidget* control : controls) {
        m_controls.emplace_back(control);
        QWidget* window = control->window();
        if (window->focusWidget() == control) {
            m_focused = control;
            window->setFocus(Qt::OtherFocusReason);
        }
    }
    for (QWidget* control : controls) {
        // Each hold adds one; the destructor takes one off and re-enables only at zero.
        control->setProperty(kBusy, control->property(kBusy).toInt() + 1);
        control->setEnabled(false);
    }
}

BusyControls::~BusyControls()
{
    // Controls deleted while held are skipped through their QPointer.
    for (const QPointer<QWidget>& control : m_controls) {
        if (!control)
            continue;
        control->setProperty(kBusy, control->property(kBusy).toInt() - 1);
        if (!isBusy(control))
            setControlEnabled(control, true);
    }
    if (!m_focused)
        return;
    // Only where the focus stayed with the window: a control the user
    // clicked meanwhile keeps it.
    QWidget* window = m_focused->window();
    if (window->focusWidget() == nullptr || window->focusWidget() == window)
        m_focused->setFocus(Qt::OtherFocusReason);
}

bool fieldsConvert(QWidget* window, const std::function<void()>& convert)
{
    try {
        convert();
        return true;
    } catch (const vms::link::RangeError& e) {
        dialogs().warning(window, QString::fromStdU16String(e.text()));
    } catch (const vms::link::ConvertError& e) {
        dialogs().error(window, QString::fromStdU16String(e.text()));
    }
    return false;
}

} // namespace vms::windows
