/*
 * Replaces Serbian Latin letters above U+00FF and Cyrillic letters with Latin spellings, keeping
 * their case. capitalOf maps a letter to its capital, and the capital is looked up in a table that
 * holds capitals only. transliterate then lowers the Latin spelling for a small letter. For a
 * capital with a two-letter spelling, it asks isCapital and isSmall about the neighbouring
 * characters to choose between "DJ" and "Dj".
 */
#include "link/Transliteration.h"

#include <algorithm>
#include <array>

namespace vms::link
{

namespace
{

struct Replacement {
    // The capital to match; latin is its spelling, one or two capitals.
    char16_t letter;
    std::u16string_view latin;
};

// Capitals only; a small letter is looked up as its capital.
constexpr std::array kReplacements{
    Replacement{u'Č', u"C"},  Replacement{u'Ć', u"C"},  Replacement{u'Š', u"S"},
    Replacement{u'Ž', u"Z"},  Replacement{u'Đ', u"DJ"}, Replacement{u'А', u"A"},
    Replacement{u'Б', u"B"},  Replacement{u'В', u"V"},  Replacement{u'Г', u"G"},
    Replacement{u'Д', u"D"},  Replacement{u'Ђ', u"DJ"}, Replacement{u'Е', u"E"},
    Replacement{u'Ж', u"Z"},  Replacement{u'З', u"Z"},  Replacement{u'И', u"I"},
    Replacement{u'Ј', u"J"},  Replacement{u'К', u"K"},  Replacement{u'Л', u"L"},
    Replacement{u'Љ', u"LJ"}, Replacement{u'М', u"M"},  Replacement{u'Н', u"N"},
    Replacement{u'Њ', u"NJ"}, Replacement{u'О', u"O"},  Replacement{u'П', u"P"},
    Replacement{u'Р', u"R"},  Replacement{u'С', u"S"},  Replacement{u'Т', u"T"},
    Replacement{u'Ћ', u"C"},  Replacement{u'У', u"U"},  Replacement{u'Ф', u"F"},
    Replacement{u'Х', u"H"},  Replacement{u'Ц', u"C"},  Replacement{u'Ч', u"C"},
    Replacement{u'Џ', u"DZ"}, Replacement{u'Ш', u"S"},
};

char16_t capitalOf(char16_t c)
{
    // Each of these small letters lies one code point after its capital.
    if (c == u'č' || c == u'ć' || c == u'š' || c == u'ž')
        return static_cast<char16_t>(c - 1); // U+010D → U+010C and alike
    if (c == u'đ')
        return u'Đ';
    // а..я (U+0430..U+044F) map down to А..Я (U+0410..U+042F).
    if (c >= u'а' && c <= u'я')
        return static_cast<char16_t>(c - 0x20);
    // ѐ..џ (U+0450..U+045F) map down to U+0400..U+040F, where Ђ, Ј, Љ, Њ, Ћ and Џ lie; for
    // example, ђ U+0452 becomes Ђ U+0402.
    if (c >= u'ѐ' && c <= u'џ')
        return static_cast<char16_t>(c - 0x50);
    return c;
}

const Replacement* replacementOf(char16_t c)
{
    const char16_t capital = capitalOf(c);
    // A linear search of the table; a letter that is not in it yields nullptr and is then copied
    // unchanged.
    const auto it = std::find_if(kReplacements.begin(), kReplacements.end(),
                                 [capital](const Replacement& r) { return r.letter == capital; });
    return it == kReplacements.end() ? nullptr : &*it;
}

bool isCapital(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return true;
    // A Latin-1 letter such as 'É' is neither in the table nor changed by capitalOf, so it counts
    // as neither capital nor small.
    return c > 0x7F && capitalOf(c) == c && replacementOf(c) != nullptr;
}

bool isSmall(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return true;
    // Counts any letter that capitalOf changes, including Cyrillic small letters the table lacks.
    return c > 0x7F && capitalOf(c) != c;
}

} // namespace

std::u16string transliterate(std::u16string_view text)
{
    std::u16string result;
    // Leaves room for digraphs, each of which adds one character.
    result.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Characters up to 0xFF are never looked up, because the unit keeps them as they are.
        const Replacement* r = c > 0xFF ? replacementOf(c) : nullptr;
        if (r == nullptr) {
            result += c;
            continue;
        }
        std::u16string latin(r->latin);
        // For a small letter, every Latin letter is lowered, so đ becomes "dj" and љ becomes "lj".
        if (capitalOf(c) != c) {
            std::transform(latin.begin(), latin.end(), latin.begin(),
                           [](char16_t l) { return static_cast<char16_t>(l + 0x20); });
        } else if (latin.size() > 1) {
            // "ĐURA" → "DJURA" but "Đura" → "Djura": the next letter decides,
            // and at a word's end the letter before it.
            const bool nextCapital = i + 1 < text.size() && isCapital(text[i + 1]);
            const bool nextSmall = i + 1 < text.size() && isSmall(text[i + 1]);
            const bool previousCapital = i > 0 && isCapital(text[i - 1]);
            // "ĐURA": the next letter, U, is a capital, so "DJ". "Đura": u is small, so "Dj".
            // "MAĐ": nothing follows and A is a capital, so "DJ". A lone "Đ" gives "Dj".
            if (!(nextCapital || (!nextSmall && previousCapital)))
                latin[1] = static_cast<char16_t>(latin[1] + 0x20);
        }
        result += latin;
    }
    return result;
}

} // namespace vms::link
