#pragma once

// Small helpers every window builds its controls and reads its fields with.

#include <QByteArrayView>
#include <QChar>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace vms::windows
{

// Gives a control its name, which tests and the reply handler find it by.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The decimal separator of the user's locale.
char16_t decimalSeparator();

// The field as a number; throws vms::link::ConvertError with the user's text.
long double decimalOf(const QLineEdit* edit);
std::int32_t integerOf(const QLineEdit* edit);
// value × 10000 as the device takes it.
std::int32_t fixedPointOf(const QLineEdit* edit);

// As above, but a value the field cannot carry is refused, not wrapped:
// vms::link::RangeError naming `field` and its range.
std::int32_t integerOf(const QLineEdit* edit, std::int32_t lowest, std::int32_t highest,
                       const QString& field);
std::int32_t fixedPointOf(const QLineEdit* edit, const QString& field);

// Runs `convert`, which reads fields with the functions above; a value out
// of range or one that does not convert is told in `window` (a warning or
// an error, as each is), and false returned.
bool fieldsConvert(QWidget* window, const std::function<void()>& convert);

// A fixed-point value from the device as "0.0000" with the locale's separator.
QString fixedPointText(std::int32_t scaled);

QString toQString(const std::u16string& text);

// The first character of `text` the unit cannot keep (above U+00FF, or
// U+0000), whole even beyond U+FFFF; an empty string when every one fits.
QString firstUnkeepableLetter(const QString& text);

// Why the text cannot be written even with its letters replaced (č → c,
// đ → dj, …): the replaced text is longer than `maxChars`. Empty when it
// fits, when no letter needs replacing, or when one has no replacement.
QString replacementTooLong(const QString& text, std::size_t maxChars);

// Shows whether the unit can keep the field's text: red when it holds a
// letter the unit cannot keep (the tooltip names it, or says that the
// replaced text would be too long, at once while the user types there) or,
// with `maxChars`, when it is longer than that; nothing is cut while the
// user types.
void showTextFit(QLineEdit* edit, std::size_t maxChars = 0);
// Keeps showTextFit in step while the user types.
void watchTextFit(QLineEdit* edit, std::size_t maxChars = 0);

// A value the window does not know of the unit in use: empty, with the
// hint "nije pročitano", so that no other unit's value passes for this one's.
void showValueNotRead(QLineEdit* edit);
// The value was read: the hint goes.
void showValueRead(QLineEdit* edit);

struct NamedField {
    QLineEdit* edit = nullptr;
    QString name;             // as the window calls the field in its messages
    std::size_t maxChars = 0; // the most the unit keeps; 0: no limit here
};

// Before a write: where fields hold letters the unit cannot keep but that
// have the usual replacements (č → c, đ → dj, …), asks whether to write them
// replaced, showing each text that would be written. Yes puts the replaced
// texts into the fields and returns true; No leaves the fields as typed and
// returns false, and the caller sends nothing. A replaced text longer than
// its field's maxChars is not offered: a warning says why and it returns
// false. Fields that need no replacement, or hold a letter that has none,
// are left to the caller's own checks.
bool offerKeepableTexts(QWidget* parent, const std::vector<NamedField>& fields);

// Writes the file whole, or not at all, through the tool's one file writer;
// on failure tells the user why and returns false, the earlier file kept.
// The memory image and the history hold phone numbers: a new file is the
// owner's only.
bool saveFile(QWidget* parent, const QString& fileName, QByteArrayView data);

// The quiet word after a save: the file's name and the time, the whole
// path as the tooltip of `line`.
QString savedText(const QString& fileName);
void showSaved(QLabel* line, const QString& fileName);

// Keeps controls disabled while it lives, such as the buttons of a write
// that waits for its acknowledgement. Disabling the focused button would pass
// the focus on to the next control, often an edit with its text selected,
// where a stray key replaces a setting: the window holds the focus meanwhile
// and the button gets it back.
class BusyControls
{
public:
    explicit BusyControls(std::initializer_list<QWidget*> controls);
    ~BusyControls();
    BusyControls(const BusyControls&) = delete;
    BusyControls& operator=(const BusyControls&) = delete;

private:
    std::vector<QPointer<QWidget>> m_controls;
    QPointer<QWidget> m_focused;
};

// A button that sends to the unit: disabled, with the tooltip "Uređaj nije
// prisutan", while no unit is in use. Its handler still tests the unit, for
// a click that lands as the unit goes.
void markDeviceButton(QAbstractButton* button);
// A device button that acts on the unit itself (its relay, its restart):
// also disabled, with the tooltip "Nije moguće na fajlu", while the unit in
// use is a settings file.
void markUnitButton(QAbstractButton* button);
// Called by the main window when a unit comes into use or goes, or a file
// becomes the unit in use.
void showDeviceInUse(bool inUse, bool file = false);
bool deviceInUseShown();
bool fileInUseShown();
bool isDeviceButton(const QAbstractButton* button);
// A device button's own tooltip, shown while a unit is in use; its enabled
// state is left alone.
void setOwnToolTip(QAbstractButton* button, const QString& toolTip);
QString ownToolTip(const QAbstractButton* button);
// Enables or disables a control; a device button stays disabled while no
// unit is in use.
void setControlEnabled(QWidget* control, bool enabled);

} // namespace vms::windows
