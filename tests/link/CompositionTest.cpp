#include "link/Composition.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{

struct Case {
    std::u16string_view written;
    std::u16string_view composed;
};

const Case kCases[] = {
    {u"", u""},
    {u"Alarm 1", u"Alarm 1"},
    {u"c\u030C", u"č"},
    {u"Kuc\u030Cni", u"Kučni"},
    {u"Z\u030Cika D\u030C", u"Žika Ď"},
    {u"s\u030Cz\u030Cc\u0301", u"šžć"},
    {u"e\u0301", u"é"},
    // Two marks in turn, where Unicode composes them so: ấ.
    {u"a\u0302\u0301", u"\u1EA5"},
    // Already composed text stays as it is.
    {u"čćšžđ Café", u"čćšžđ Café"},
    // A mark with nothing to compose with stays, for the checks to name.
    {u"\u030C", u"\u030C"},
    {u"x\u030C", u"x\u030C"},
    {u"1\u0301", u"1\u0301"},
    // đ has no decomposition: "d" with a stroke mark is not it.
    {u"d\u0335", u"d\u0335"},
    // A mark that does not compose keeps the next from composing across it.
    {u"c\u0323\u030C", u"c\u0323\u030C"},
};

TEST(Composition, ABaseAndItsMarkAreTheLetterTheyShow)
{
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(vms::link::composed(kCases[i].written), kCases[i].composed) << "case " << i;
}

} // namespace
