#pragma once

// UTF-8 of the file and UTF-16 of the settings values; the command line
// shows device text through it too.

#include <string>
#include <string_view>

namespace vms::settings::utf
{

// A lone surrogate becomes U+FFFD: the value is shown, never lost silently.
std::string toUtf8(std::u16string_view text);

// `text` must be valid UTF-8 (the JSON parser has checked it); characters
// above U+FFFF become surrogate pairs.
std::u16string fromUtf8(std::string_view text);

} // namespace vms::settings::utf
