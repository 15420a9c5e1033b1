#pragma once

// The settings' names and a file's refusals in the window's language, with
// records numbered from 1 as the windows number them.

#include "settings/SettingsFile.h"

#include <QString>

#include <string>
#include <string_view>

namespace vms::windows
{

// A name of the settings table, translated (UTF-8 both ways).
std::string translatedSettingName(std::string_view name);

// "Imenik 42", "GSM broj 1", "Analogni alarm".
QString shownItemName(vms::settings::Item item);
// "Imenik 42: napomena", "Digitalni ulaz 2: triger", "GSM broj 1".
QString shownPlaceName(vms::settings::Place place, std::string_view separator = ": ");

// Why a file cannot be used: a value the unit cannot take is worded in the
// window's language ("Imenik 4, napomena: slovo „Đ” uređaj ne može da
// sačuva"); a fault of the file's form keeps the file format's own words.
QString fileErrorText(const vms::settings::FileError& error);

} // namespace vms::windows
