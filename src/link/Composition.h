#pragma once

// Letters written as a base and a combining mark ("c" + U+030C, as some
// editors write "č") taken in their composed form, as Unicode's NFC does,
// before a text is checked or its letters replaced.

#include <string>
#include <string_view>

namespace vms::link
{

// `text` with each base letter and the combining marks that follow it
// composed where Unicode composes them, for the Latin letters (U+00C0 to
// U+024F, U+1E00 to U+1EFF): the letters a unit may keep or that have a
// usual replacement. Everything else is left as it is.
std::u16string composed(std::u16string_view text);

} // namespace vms::link
