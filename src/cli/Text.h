#pragma once

// Text from the device and the system on its way to a terminal or a script.

#include <string>
#include <string_view>

namespace vms::cli
{

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// For a terminal: control characters (C0, DEL, C1) become U+FFFD, so that a
// device's text cannot move the cursor or recolour the screen.
std::string printable(std::u16string_view text);
std::string printable(std::string_view utf8);

} // namespace vms::cli
