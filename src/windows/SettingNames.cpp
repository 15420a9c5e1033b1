/*
 * Turns the settings table's names and a file's refusals into text in the window's language. Each
 * name is looked up through Qt's translation under the "SettingsTable" context.
 * translatedSettingName is handed to the settings layer's itemName and placeName, so those build
 * whole names from translated parts. A refusal becomes "place, problem"; any other file error
 * keeps its own message.
 */
#include "windows/SettingNames.h"

#include "settings/SettingsTable.h"

#include <QCoreApplication>

namespace vms::windows
{

namespace
{

QString fromUtf8(const std::string& text)
{
    // The length is passed explicitly, so the text is taken whole and needs no terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString problemText(const vms::settings::Refusal& refusal)
{
    using Problem = vms::settings::Refusal::Problem;
    // The refusal must point at a setting; its min, max, group and below fill the messages.
    const vms::settings::Setting& setting = *refusal.at.setting;
    switch (refusal.problem) {
    case Problem::Character:
        // A NUL character gets its own wording, since it would show as nothing between the quotes.
        if (refusal.character == 0)
            return QCoreApplication::translate("SettingNames",
                                               "znak U+0000 uređaj ne može da sačuva");
        return QCoreApplication::translate("SettingNames", "slovo „%1” uređaj ne može da sačuva")
            .arg(QString::fromUcs4(&refusal.character, 1));
    case Problem::TooLong:
        return QCoreApplication::translate("SettingNames", "%1 znakova, najviše %2")
            .arg(refusal.given)
            .arg(setting.max);
    case Problem::OutOfRange:
        return QCoreApplication::translate("SettingNames", "%1 nije u granicama od %2 do %3")
            .arg(refusal.given)
            .arg(setting.min)
            .arg(setting.max);
    case Problem::NotBelow:
        // Finds the setting named by `below` in the same group, to name it in the message; if none
        // matches, the general text below is used.
        for (const vms::settings::Setting& other : vms::settings::settingsOf(setting.group))
            if (other.key == setting.below)
                return QCoreApplication::translate("SettingNames", "mora biti manje od: %1")
                    .arg(fromUtf8(translatedSettingName(other.name)));
        break;
    }
    return QCoreApplication::translate("SettingNames", "vrednost uređaj ne može da primi");
}

} // namespace

std::string translatedSettingName(std::string_view name)
{
    const std::string source(name);
    // The view is copied first because translate needs a null-terminated source; the translation
    // comes back as UTF-8.
    return QCoreApplication::translate("SettingsTable", source.c_str()).toStdString();
}

QString shownItemName(vms::settings::Item item)
{
    return fromUtf8(vms::settings::itemName(item, translatedSettingName));
}

QString shownPlaceName(vms::settings::Place place, std::string_view separator)
{
    return fromUtf8(vms::settings::placeName(place, separator, translatedSettingName));
}

QString fileErrorText(const vms::settings::FileError& error)
{
    // Without a refusal the file's form is at fault, and its message is shown as it is.
    if (!error.refusal)
        return fromUtf8(error.message());
    return shownPlaceName(error.refusal->at, ", ") + QStringLiteral(": ") +
           problemText(*error.refusal);
}

} // namespace vms::windows
