#pragma once

// A technician types Serbian letters all day, but the unit keeps one byte per
// character. These are the replacements people use when a letter cannot be
// kept, so that a text can be offered in a form the unit stores.

#include <string>
#include <string_view>

namespace vms::link
{

// `text` with each Serbian letter the unit cannot keep replaced: č ć → c,
// š → s, ž → z, đ → dj, and the Cyrillic alphabet by its Latin letters alike.
// A capital digraph is written in capitals inside a word in capitals ("ĐURA"
// → "DJURA") and as "Dj" otherwise. Every other character stays as it is, so
// the result may still hold characters the unit cannot keep.
std::u16string transliterate(std::u16string_view text);

} // namespace vms::link
