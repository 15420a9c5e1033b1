#include "link/Transliteration.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{

struct Case {
    std::u16string_view typed;
    std::u16string_view kept;
};

const Case kCases[] = {
    {u"", u""},
    {u"Alarm 1 ON", u"Alarm 1 ON"},
    // Latin-1 letters fit the unit as they are.
    {u"Café ü ß", u"Café ü ß"},
    {u"čćšžđ", u"ccszdj"},
    {u"ČĆŠŽ", u"CCSZ"},
    {u"Đorđe", u"Djordje"},
    {u"ĐORĐE", u"DJORDJE"},
    {u"Đ", u"Dj"},
    {u"ĐĐ", u"DJDJ"},
    {u"ŠĐ", u"SDJ"},
    {u"Đ5", u"Dj5"},
    {u"Pumpa uključena, ulaz 2 ŽUT", u"Pumpa ukljucena, ulaz 2 ZUT"},
    {u"Ђорђе Љубић", u"Djordje Ljubic"},
    {u"ЊИВА џак ЏАК Џак", u"NJIVA dzak DZAK Dzak"},
    {u"шума ћуп жица", u"suma cup zica"},
    // Letters with no usual replacement stay, for the caller to refuse.
    {u"Ő € 中", u"Ő € 中"},
    {u"\U0001F600 š", u"\U0001F600 s"},
};

TEST(Transliteration, ReplacesTheLettersTheUnitCannotKeep)
{
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(vms::link::transliterate(kCases[i].typed), kCases[i].kept) << "case " << i;
}

} // namespace
