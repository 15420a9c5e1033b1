// The chained read of numbered records, reply by reply and tick by tick.

#include "protocol/ChainedRead.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vms::protocol
{
namespace
{

// Builds a chain that asks indices first to last inclusive (the OneRecord row asks 7 alone for
// 7..7). Each request is made from the index cut to one byte, and only a GsmNumber reply is
// accepted. The test that waits out a silent unit expects the 20 to be the ticks of its single
// try: no second request, and NoAnswer on tick 20.
ChainedRead gsmChain(std::uint16_t first, std::uint16_t last)
{
    return ChainedRead(
        first, last,
        [](std::uint16_t index) {
            return link::requests::getGsmNumber(static_cast<std::uint8_t>(index));
        },
        [](const link::Reply& reply) { return std::holds_alternative<link::GsmNumber>(reply); },
        20);
}

// A reply carrying its own index; the WrongIndicesStillEndIt row shows the chain does not compare
// that index with the one it asked.
link::Reply number(int index)
{
    return link::GsmNumber{static_cast<std::uint8_t>(index), u"064"};
}

// What a unit does with each request of the chain.
enum class Unit { Answers, AnswersShifted, FallsSilentAfterTwo, AnswersWithStatus };

struct Case {
    const char* name;
    Unit unit;
    std::uint16_t first;
    std::uint16_t last;
    // The indices the test expects to see sent, in order, each once.
    std::vector<int> asked; // indices of the requests sent
    Outcome outcome;
    // The index the chain would ask next when it ends, which is also one past the last counted
    // reply.
    std::uint16_t next;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ChainedReadCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ChainedReadCases, AsksEachIndexOnceAndEndsAsTheUnitAnswers)
{
    const Case& c = GetParam();
    ChainedRead read = gsmChain(c.first, c.last);
    std::vector<int> asked;
    // Each round either answers the request handed out, as the row's unit would, or ticks when
    // nothing is handed out. The 100-round bound turns a chain that never ends into a failed check
    // rather than a hang.
    for (int round = 0; round < 100 && !read.finished(); ++round) {
        if (const auto request = read.takeRequest()) {
            // The test reads the index back from the request's first parameter, where the factory
            // put the narrowed index.
            const int index = request->params[0];
            asked.push_back(index);
            switch (c.unit) {
            case Unit::Answers:
                read.onReply(number(index));
                break;
            case Unit::AnswersShifted:
                read.onReply(number(index + 2));
                break;
            case Unit::FallsSilentAfterTwo:
                // The first two requests are answered and the third is left silent. With first = 3
                // that answers 3 and 4, so the chain stops at next = 5.
                if (asked.size() <= 2)
                    read.onReply(number(index));
                break;
            case Unit::AnswersWithStatus:
                read.onReply(link::StatusReport{});
                break;
            }
        } else {
            read.onTick();
        }
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(read.outcome(), c.outcome);
    EXPECT_EQ(read.next(), c.next);
    // Only accepted replies count. In the silent row that is 5 - 3 = 2 exchanges. In the status
    // row it is 0 - 0 = 0.
    EXPECT_EQ(read.exchangesDone(), std::size_t{c.next} - c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Units, ChainedReadCases,
    ::testing::Values(
        Case{"AllSix", Unit::Answers, 0, 5, {0, 1, 2, 3, 4, 5}, Outcome::Done, 6},
        Case{"OneRecord", Unit::Answers, 7, 7, {7}, Outcome::Done, 8},
        // The unit's indices name rows; the count moves the chain.
        Case{"WrongIndicesStillEndIt",
             Unit::AnswersShifted,
             0,
             5,
             {0, 1, 2, 3, 4, 5},
             Outcome::Done,
             6},
        Case{"SilenceEndsItWhereItStopped",
             Unit::FallsSilentAfterTwo,
             3,
             8,
             {3, 4, 5},
             Outcome::NoAnswer,
             5},
        Case{"OtherRepliesDoNotCount", Unit::AnswersWithStatus, 0, 5, {0}, Outcome::NoAnswer, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ChainedRead, WaitsItsTicksOnceAndTakesNothingLate)
{
    ChainedRead read = gsmChain(0, 5);
    ASSERT_TRUE(read.takeRequest());
    // Ticks 1 to 19 leave the request in flight, and the chain does not ask again.
    for (int tick = 1; tick < 20; ++tick) {
        read.onTick();
        ASSERT_FALSE(read.finished()) << "after " << tick << " ticks";
        ASSERT_FALSE(read.takeRequest()) << "asked again after " << tick << " ticks";
    }
    // Tick 20 ends the single try, so the chain gives NoAnswer. The reply that then arrives late
    // leaves next at 0.
    read.onTick();
    EXPECT_EQ(read.outcome(), Outcome::NoAnswer);
    read.onReply(number(0));
    EXPECT_EQ(read.next(), 0);
    EXPECT_FALSE(read.takeRequest());
}

TEST(ChainedRead, AnUnplugOrACancelStopsItAtOnce)
{
    // After one counted reply, a loss or a cancel stops the chain with next at 1. The reply to the
    // request already out is then dropped.
    for (const Outcome outcome : {Outcome::Lost, Outcome::Cancelled}) {
        ChainedRead read = gsmChain(0, 5);
        ASSERT_TRUE(read.takeRequest());
        read.onReply(number(0));
        ASSERT_TRUE(read.takeRequest());
        if (outcome == Outcome::Lost)
            read.unitLost();
        else
            read.cancel();
        read.onReply(number(1));
        EXPECT_EQ(read.outcome(), outcome);
        EXPECT_EQ(read.next(), 1);
        EXPECT_FALSE(read.takeRequest());
    }
}

// Before its request is out, a reply of the kind is a stray one.
TEST(ChainedRead, AReplyBeforeTheRequestIsNotCounted)
{
    ChainedRead read = gsmChain(0, 1);
    // No request has been taken yet, so this reply is not counted and next stays 0.
    read.onReply(number(0));
    EXPECT_EQ(read.next(), 0);
    ASSERT_TRUE(read.takeRequest());
    read.onReply(number(0));
    EXPECT_EQ(read.next(), 1);
}

} // namespace
} // namespace vms::protocol
