// The read, compare, write and read-back of a file, against the imitation
// device: what it sends after the read, and where it stops.

#include "protocol/SettingsRestore.h"

#include "WireBytes.h"
#include "device/ImitationDevice.h"
#include "link/Replies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vms::protocol
{
namespace
{

using namespace settings;
using settings::test::describe;
using Phase = SettingsRestore::Phase;
using State = SettingsSession::ItemState;

class Restore : public ::testing::Test
{
protected:
    // Reads the whole unit once. It keeps the unit's settings as the starting state, and
    // readLength holds how many requests a full read takes, so afterRead() can skip the read of
    // later restores.
    void SetUp() override
    {
        SettingsSession read = SettingsSession::readAll();
        run(read);
        ASSERT_EQ(read.outcome(), Outcome::Done);
        onUnit = read.unit();
        readLength = sent.size();
        sent.clear();
    }

    // Answers request by request until the exchange ends or waits for a
    // question; a silent unit is waited out with ticks.
    void run(Exchange& exchange)
    {
        // A restore in Confirming sends nothing and waits for proceed(). Ticking it would only use
        // up the guard, so run returns there. The dynamic_cast lets the same loop drive plain
        // sessions too.
        for (int guard = 0; guard < 100000 && !exchange.finished(); ++guard) {
            const auto* restore = dynamic_cast<const SettingsRestore*>(&exchange);
            if (restore != nullptr && restore->phase() == Phase::Confirming)
                return;
            const auto request = exchange.takeRequest();
            if (!request) {
                exchange.onTick();
                continue;
            }
            answer(exchange, *request);
        }
    }

    void answer(Exchange& exchange, const link::Request& request)
    {
        // Records the short form of each request, such as "SN 1" or "GF", in the order sent.
        sent.push_back(describe(request));
        const link::CommandReport report = link::frame(request);
        const vms::device::Response response = unit.handle(report);
        if (response.reply && !response.reply->empty())
            exchange.onReply(
                link::decodeReply(std::span<const std::uint8_t>(*response.reply).subspan(1)));
    }

    // The requests after the read.
    std::vector<std::string> afterRead() const
    {
        // Drops the first readLength requests, which a restore's own read of the same unit sends.
        // std::min keeps the start within range when fewer were sent.
        return {sent.begin() + static_cast<std::ptrdiff_t>(std::min(readLength, sent.size())),
                sent.end()};
    }

    // Puts the unit back as it was at the start.
    void resetUnit()
    {
        // Writes every item of the starting state back, so that the writes of one case do not
        // change what the next case compares against.
        SettingsSession reset = SettingsSession::write(onUnit, allItems(), false);
        run(reset);
        ASSERT_EQ(reset.outcome(), Outcome::Done);
        sent.clear();
    }

    // The unit's settings with two GSM numbers changed.
    DeviceSettings twoNumbersOff() const
    {
        // Exactly two items differ from the unit, which is why the rows below expect 2 differences
        // and two writes.
        DeviceSettings wanted = onUnit;
        wanted.gsmNumbers[1] = u"+381641112223";
        wanted.gsmNumbers[2] = u"+381641112224";
        return wanted;
    }

    vms::device::ImitationDevice unit{[] { return std::chrono::milliseconds{100000}; }};
    DeviceSettings onUnit;
    std::size_t readLength = 0;
    std::vector<std::string> sent;
};

TEST_F(Restore, WritesWhatTheOptionsSayAfterTheRead)
{
    struct Case {
        std::string name;
        SettingsRestore::Options options;
        bool changed;                      // the file differs from the unit in two numbers
        // By default each differing item is written and read back, giving "SN n" then "GN n" per
        // item.
        std::vector<std::string> expected; // after the read; the read itself when none
        std::size_t items;
    };
    const std::size_t every = allItems().size();
    const std::vector<Case> cases{
        {"only what differs, read back", {}, true, {"SN 1", "GN 1", "SN 2", "GN 2"}, 2},
        {"without the read-back", {.verify = false}, true, {"SN 1", "SN 2"}, 2},
        {"nothing differs: nothing written", {}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetUnit();
        // Each case starts its own restore, which reads the unit again before it compares.
        SettingsRestore restore(c.changed ? twoNumbersOff() : onUnit, c.options);
        run(restore);
        EXPECT_EQ(restore.outcome(), Outcome::Done);
        ASSERT_NE(restore.read(), nullptr);
        EXPECT_EQ(restore.differences().size(), c.changed ? 2u : 0u);
        EXPECT_EQ(afterRead(), c.expected);
        ASSERT_NE(restore.write(), nullptr);
        EXPECT_EQ(restore.write()->results().size(), c.items);
        // Both counts cover the read and the write together, so once the restore is done they
        // equal every request sent.
        EXPECT_EQ(restore.exchangesDone(), sent.size());
        EXPECT_EQ(restore.exchangesTotal(), sent.size());
    }
    {
        SCOPED_TRACE("every item, after the read");
        resetUnit();
        // With all set, every item is written even when nothing differs, and the read still comes
        // first, starting with "GF".
        SettingsRestore restore(onUnit, {.all = true});
        run(restore);
        EXPECT_EQ(restore.outcome(), Outcome::Done);
        EXPECT_EQ(restore.items().size(), every);
        EXPECT_EQ(restore.write()->results().size(), every);
        EXPECT_EQ(sent.front(), "GF");
    }
    {
        SCOPED_TRACE("every item, without a read");
        resetUnit();
        // With readFirst off, there is no read to compare against. The first request is already a
        // write and no differences are listed.
        SettingsRestore restore(twoNumbersOff(), {.readFirst = false, .all = true});
        EXPECT_EQ(restore.read(), nullptr);
        run(restore);
        EXPECT_EQ(restore.outcome(), Outcome::Done);
        EXPECT_EQ(restore.write()->results().size(), every);
        EXPECT_EQ(sent.front().front(), 'S') << sent.front();
        EXPECT_TRUE(restore.differences().empty());
    }
}

TEST_F(Restore, WaitsForTheAnswerToTheQuestionBeforeWriting)
{
    SettingsRestore restore(twoNumbersOff(), {.confirm = true});
    run(restore);
    // The read and the comparison are over. The two items are chosen, but no write exists until
    // proceed().
    ASSERT_EQ(restore.phase(), Phase::Confirming);
    EXPECT_EQ(restore.outcome(), Outcome::Running);
    EXPECT_EQ(restore.items().size(), 2u);
    EXPECT_EQ(restore.write(), nullptr);
    // However long the question stays open, nothing is sent or given up.
    for (int i = 0; i < 10 * kTicksPerTry; ++i) {
        restore.onTick();
        ASSERT_EQ(restore.takeRequest(), std::nullopt);
    }
    // Before proceed() the total counts only the read's exchanges.
    EXPECT_EQ(restore.exchangesTotal(), restore.read()->exchangesTotal());
    restore.proceed();
    run(restore);
    EXPECT_EQ(restore.outcome(), Outcome::Done);
    EXPECT_EQ(afterRead(), (std::vector<std::string>{"SN 1", "GN 1", "SN 2", "GN 2"}));
    for (const auto& r : restore.write()->results())
        EXPECT_EQ(r.state, State::Verified);
}

TEST_F(Restore, ADryRunEndsAfterTheComparisonAndSendsNoWrite)
{
    // A dry run stops after the comparison: it lists the items that would be written but sends no
    // request starting with 'S'.
    SettingsRestore restore(twoNumbersOff(), {.dryRun = true});
    run(restore);
    EXPECT_EQ(restore.outcome(), Outcome::Done);
    EXPECT_EQ(restore.write(), nullptr);
    EXPECT_EQ(restore.items().size(), 2u) << "what would be written";
    EXPECT_TRUE(afterRead().empty());
    for (const std::string& request : sent)
        EXPECT_NE(request.front(), 'S') << request;
}

TEST_F(Restore, EndsWhileTheQuestionIsOpenWithoutWriting)
{
    struct Case {
        std::string name;
        void (*stop)(SettingsRestore&);
        Outcome outcome;
    };
    const std::vector<Case> cases{
        {"cancelled", [](SettingsRestore& r) { r.cancel(); }, Outcome::Cancelled},
        {"Ctrl+C", [](SettingsRestore& r) { r.interrupt(); }, Outcome::Cancelled},
        {"the unit went away", [](SettingsRestore& r) { r.unitLost(); }, Outcome::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRestore restore(twoNumbersOff(), {.confirm = true});
        run(restore);
        ASSERT_EQ(restore.phase(), Phase::Confirming);
        // Any stop while the question is open ends the restore. A later proceed() then starts no
        // write. Ctrl+C gives Cancelled here, like cancel().
        c.stop(restore);
        restore.proceed();
        EXPECT_EQ(restore.outcome(), c.outcome);
        EXPECT_EQ(restore.phase(), Phase::Ended);
        EXPECT_EQ(restore.write(), nullptr);
        EXPECT_EQ(restore.takeRequest(), std::nullopt);
    }
}

TEST_F(Restore, CtrlCStopsTheReadAtOnceAndTheWriteAfterItsItem)
{
    {
        SCOPED_TRACE("while reading");
        SettingsRestore restore(twoNumbersOff(), {});
        const auto first = restore.takeRequest();
        ASSERT_TRUE(first);
        answer(restore, *first);
        // An interrupt after the first read reply cancels at once; nothing further is handed out
        // and no write is made.
        restore.interrupt();
        EXPECT_EQ(restore.outcome(), Outcome::Cancelled);
        EXPECT_EQ(restore.write(), nullptr);
        EXPECT_EQ(restore.takeRequest(), std::nullopt);
    }
    {
        SCOPED_TRACE("while writing");
        SettingsRestore restore(twoNumbersOff(), {.confirm = true});
        run(restore);
        restore.proceed();
        sent.clear();
        const auto write = restore.takeRequest();
        ASSERT_TRUE(write);
        // The interrupt comes while the first "SN" is in flight. The item is still finished with
        // its read-back, and the second item stays Pending.
        restore.interrupt();
        answer(restore, *write);
        run(restore);
        // The item in flight is read back; the next one is never sent.
        EXPECT_EQ(sent, (std::vector<std::string>{"SN 1", "GN 1"}));
        EXPECT_EQ(restore.outcome(), Outcome::Cancelled);
        ASSERT_EQ(restore.write()->results().size(), 2u);
        EXPECT_EQ(restore.write()->results()[0].state, State::Verified);
        EXPECT_EQ(restore.write()->results()[1].state, State::Pending);
    }
}

TEST_F(Restore, AReadWithoutAnswerEndsWithoutWriting)
{
    vms::device::Faults silent;
    silent.silent = true;
    // The unit answers nothing at all. The first read request is sent three times, then the
    // restore ends with NoAnswer and makes no write.
    unit.setFaults(silent);
    SettingsRestore restore(twoNumbersOff(), {});
    run(restore);
    EXPECT_EQ(restore.outcome(), Outcome::NoAnswer);
    EXPECT_EQ(restore.write(), nullptr);
    // "GF" three times, then nothing.
    EXPECT_EQ(sent, (std::vector<std::string>{"GF", "GF", "GF"}));
}

} // namespace
} // namespace vms::protocol
