// The unit session against the imitation device, report by report: one
// queue, what it learns of the unit and forgets on a change, presence.

#include "protocol/UnitSession.h"

#include "device/ImitationDevice.h"
#include "link/Requests.h"
#include "protocol/SettingsRestore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vms::protocol
{
namespace
{

using settings::Group;
using settings::Item;
using Presence = UnitSession::Presence;

// Joins a UnitSession to an ImitationDevice and records every event the session raises, so tests
// can check what it reported and in what order.
struct Fixture {
    // The device gets a callback that always returns 100000 ms.
    vms::device::ImitationDevice unit{[] { return std::chrono::milliseconds{100000}; }};
    UnitSession session;
    std::vector<std::pair<UnitSession::Ticket, Outcome>> ended;
    std::vector<Item> learnt;
    int unitChanges = 0;
    std::vector<Presence> presences;
    int statuses = 0;
    // Set to false to drop the device's replies, so the unit looks silent to the session.
    bool answering = true;

    Fixture()
    {
        UnitSession::Events events;
        events.ended = [this](UnitSession::Ticket t, Outcome o) { ended.emplace_back(t, o); };
        events.learnt = [this](const std::vector<Item>& items) {
            learnt.insert(learnt.end(), items.begin(), items.end());
        };
        events.unitChanged = [this] { ++unitChanges; };
        events.presence = [this](Presence p) { presences.push_back(p); };
        events.status = [this](const link::StatusReport&) { ++statuses; };
        session.setEvents(std::move(events));
        // Gives the session a unit before any test asks for anything, so requests can go out.
        session.unitInUse("VM8-1");
    }

    // Sends what the session hands out and feeds back the unit's replies;
    // with nothing to send, 100 ms pass.
    void step()
    {
        bool sent = false;
        while (auto request = session.takeRequest()) {
            sent = true;
            // The request is framed as it would be on the link; the reply's first byte is cut off
            // before decoding, as `codes()` reads each report from byte 1.
            const link::CommandReport report = link::frame(*request);
            const vms::device::Response response = unit.handle(report);
            if (answering && response.reply && !response.reply->empty())
                session.onReply(
                    link::decodeReply(std::span<const std::uint8_t>(*response.reply).subspan(1)));
        }
        // Time moves only when nothing was sent in this step, so waits are counted in idle 100 ms
        // steps.
        if (!sent)
            session.onTick();
    }

    void runUntilIdle(int guard = 2000)
    {
        // The guard caps a run at 2000 steps, so a session that never goes idle fails the test
        // instead of hanging it.
        while (guard-- > 0 && (session.busy() || session.takeRequest()))
            step();
    }

    // The command codes received, as "GN GN SK ...".
    std::string codes() const
    {
        std::string out;
        for (const auto& report : unit.receivedReports()) {
            if (!out.empty())
                out += ' ';
            // Bytes 1 and 2 of each report are the two command letters.
            out += static_cast<char>(report[1]);
            out += static_cast<char>(report[2]);
        }
        return out;
    }
};

const Item kRelay{Group::RelayPeriod, 0};
const Item kGsm0{Group::GsmNumbers, 0};
const Item kGsm1{Group::GsmNumbers, 1};

TEST(UnitSession, ExchangesRunOneAfterAnotherInTheOrderQueued)
{
    Fixture f;
    const auto first = f.session.read({kGsm0, kGsm1});
    // Queued while the first read has not started; both wait in the one queue.
    const auto second = f.session.read({kRelay});
    EXPECT_EQ(f.session.queued(), 2u);
    f.runUntilIdle();
    EXPECT_EQ(f.codes(), "GN GN GO");
    ASSERT_EQ(f.ended.size(), 2u);
    EXPECT_EQ(f.ended[0], std::make_pair(first, Outcome::Done));
    EXPECT_EQ(f.ended[1], std::make_pair(second, Outcome::Done));
    // Items are reported learnt in the order their exchanges ran.
    EXPECT_EQ(f.learnt, (std::vector<Item>{kGsm0, kGsm1, kRelay}));
}

TEST(UnitSession, WhatIsKnownOfAnItemFollowsHowItsExchangeEnded)
{
    struct Case {
        const char* name;
        bool write;
        bool verify;
        Item item;
        vms::device::Faults faults;
        Outcome outcome;
        Known known;
    };
    vms::device::Faults none;
    vms::device::Faults keep;
    keep.keepOldValues = true;
    vms::device::Faults silent;
    silent.silent = true;
    // A write the unit did not keep is known as Read, holding the old value that came back. A
    // write with no read-back and no acknowledgement is Sent, an acknowledged GSM write is
    // Confirmed, and a silent unit leaves the item Unknown.
    const Case cases[] = {
        {"read", false, false, kGsm0, none, Outcome::Done, Known::Read},
        {"write read back", true, true, kRelay, none, Outcome::Done, Known::Confirmed},
        {"write the unit did not keep", true, true, kRelay, keep, Outcome::Done, Known::Read},
        {"write with no answer to come", true, false, kRelay, none, Outcome::Done, Known::Sent},
        {"acknowledged write", true, false, kGsm0, none, Outcome::Done, Known::Confirmed},
        {"read of a silent unit", false, false, kGsm0, silent, Outcome::NoAnswer, Known::Unknown},
        {"acknowledged write to a silent unit", true, false, kGsm0, silent, Outcome::NoAnswer,
         Known::Unknown},
        {"read-back of a silent unit", true, true, kRelay, silent, Outcome::NoAnswer,
         Known::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.unit.setFaults(c.faults);
        settings::DeviceSettings target;
        target.relayPeriod = 77;
        target.gsmNumbers[0] = u"+381641234567";
        if (c.write)
            f.session.write(target, {c.item}, c.verify);
        else
            f.session.read({c.item});
        f.runUntilIdle();
        ASSERT_EQ(f.ended.size(), 1u);
        EXPECT_EQ(f.ended[0].second, c.outcome);
        EXPECT_EQ(f.session.knowledge().state(c.item), c.known);
        if (c.known == Known::Confirmed || c.known == Known::Sent) {
            EXPECT_TRUE(settings::sameItem(f.session.knowledge().values(), target, c.item));
        }
        // The value known after a write the unit did not keep is the one read back, not the
        // target.
        if (c.write && c.known == Known::Read) {
            EXPECT_FALSE(settings::sameItem(f.session.knowledge().values(), target, c.item));
        }
    }
}

TEST(UnitSession, AnotherUnitForgetsWhatWasKnownAndEndsTheQueue)
{
    Fixture f;
    f.session.read({kGsm0});
    f.runUntilIdle();
    ASSERT_TRUE(f.session.knowledge().known(kGsm0));

    // The same unit pulled out and back keeps what is known of it.
    f.session.read({kGsm1});
    // unitGone ends the queued read as Lost but keeps what is known; the same serial coming back
    // raises no unit change.
    f.session.unitGone();
    EXPECT_EQ(f.ended.back().second, Outcome::Lost);
    EXPECT_EQ(f.session.lastLoss(), UnitSession::Loss::Unplugged);
    f.session.unitInUse("VM8-1");
    EXPECT_TRUE(f.session.knowledge().known(kGsm0));
    EXPECT_EQ(f.unitChanges, 0);

    f.session.read({kGsm1});
    f.session.readMemory();
    f.ended.clear();
    // A new serial forgets what is known and ends both the queued read and the memory read as
    // Lost.
    f.session.unitInUse("VM8-2");
    EXPECT_EQ(f.unitChanges, 1);
    ASSERT_EQ(f.ended.size(), 2u);
    EXPECT_EQ(f.ended[0].second, Outcome::Lost);
    EXPECT_EQ(f.ended[1].second, Outcome::Lost);
    EXPECT_EQ(f.session.lastLoss(), UnitSession::Loss::UnitChanged);
    EXPECT_FALSE(f.session.knowledge().known(kGsm0));
    EXPECT_FALSE(f.session.busy());

    // A relay toggle asked of the last unit is not sent to the next one; to
    // the same unit, opened anew, it still goes.
    f.session.send(link::requests::toggleRelay());
    // The toggle asked before a change of unit is dropped, not sent to the new unit.
    f.session.unitInUse("VM8-3");
    EXPECT_FALSE(f.session.takeRequest());
    f.session.send(link::requests::toggleRelay());
    // The same serial again, so the toggle asked of it still goes out.
    f.session.unitInUse("VM8-3");
    EXPECT_TRUE(f.session.takeRequest());
}

// Which changes are another unit: by serial wherever plugged; without one,
// only the interface that never went away is surely the same.
TEST(UnitSession, TellsUnitsApartBySerialElseByAnInterfaceNeverAway)
{
    using Id = UnitSession::UnitId;
    struct Case {
        const char* name;
        Id first;
        bool awayBetween;
        Id then;
        bool another;
    };
    // With a serial, only the serial decides. Without one, the unit counts as the same only if it
    // stayed on the same port and never went away in between.
    const Case cases[] = {
        {"same serial, another port", {"A", "/dev/hidraw1"}, true, {"A", "/dev/hidraw4"}, false},
        {"another serial, same port", {"A", "/dev/hidraw1"}, false, {"B", "/dev/hidraw1"}, true},
        {"no serial, still plugged", {"", "/dev/hidraw1"}, false, {"", "/dev/hidraw1"}, false},
        {"no serial, back on its port", {"", "/dev/hidraw1"}, true, {"", "/dev/hidraw1"}, true},
        {"no serial, another port", {"", "/dev/hidraw1"}, false, {"", "/dev/hidraw2"}, true},
        {"a serial now, none before", {"", "/dev/hidraw1"}, false, {"A", "/dev/hidraw1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.unitInUse(c.first);
        // One idle step on the new unit before the read is queued.
        f.step();
        f.session.read({kGsm0});
        while (f.session.busy())
            f.step();
        ASSERT_TRUE(f.session.knowledge().known(kGsm0));
        f.unitChanges = 0;
        if (c.awayBetween)
            f.session.unitGone();
        f.session.unitInUse(c.then);
        EXPECT_EQ(f.unitChanges, c.another ? 1 : 0);
        // A change of unit forgets the item, and keeping the same unit keeps it.
        EXPECT_EQ(f.session.knowledge().known(kGsm0), !c.another);
    }
}

TEST(UnitSession, NothingGoesOutWithoutAUnitOrWithoutAccess)
{
    // Both runs queue a poll, a raw request and a read, but none of them goes out; the read ends
    // Lost, and presence shows which case it was.
    for (const bool access : {false, true}) {
        SCOPED_TRACE(access ? "unit gone" : "no access");
        Fixture f;
        if (access)
            f.session.unitGone();
        else
            f.session.unitInUse("VM8-1", false);
        f.session.setPolling(true);
        f.session.send(link::requests::getFirmware());
        f.session.read({kGsm0});
        f.session.onTick();
        EXPECT_FALSE(f.session.takeRequest());
        ASSERT_EQ(f.ended.size(), 1u);
        EXPECT_EQ(f.ended[0].second, Outcome::Lost);
        EXPECT_EQ(f.session.presence(), access ? Presence::None : Presence::NoAccess);
    }
}

TEST(UnitSession, PollingTellsAUnitThatStoppedAnsweringAndOneThatCameBack)
{
    Fixture f;
    f.session.setPolling(true);
    for (int i = 0; i < 5; ++i)
        f.step();
    EXPECT_GT(f.statuses, 0);
    EXPECT_EQ(f.session.presence(), Presence::Present);

    f.answering = false;
    int ticks = 0;
    while (f.session.presence() == Presence::Present && ticks < 100) {
        // Requests are taken and dropped unanswered, one tick at a time.
        f.session.takeRequest();
        f.session.onTick();
        ++ticks;
    }
    EXPECT_EQ(f.session.presence(), Presence::NotAnswering);
    EXPECT_EQ(ticks, 20); // two seconds of 100 ms

    f.answering = true;
    f.step();
    f.step();
    EXPECT_EQ(f.session.presence(), Presence::Present);
    // Each change of presence is reported once; the steady polling in between adds no events.
    EXPECT_EQ(f.presences, (std::vector<Presence>{Presence::Present, Presence::NotAnswering,
                                                  Presence::Present}));
}

TEST(UnitSession, ARawRequestGoesOutBeforeTheQueuesNext)
{
    Fixture f;
    f.session.read({kGsm0, kGsm1});
    auto first = f.session.takeRequest();
    ASSERT_TRUE(first);
    f.session.send(link::requests::getFirmware());
    auto next = f.session.takeRequest();
    ASSERT_TRUE(next);
    // The raw request goes out ahead of the second GSM read, even though that read was queued
    // first.
    EXPECT_EQ(link::frame(*next), link::frame(link::requests::getFirmware()));
}

TEST(UnitSession, CancelEndsAQueuedOrARunningExchange)
{
    Fixture f;
    const auto running = f.session.read({kGsm0, kGsm1});
    const auto waiting = f.session.readMemory();
    ASSERT_TRUE(f.session.takeRequest());
    f.session.cancel(waiting);
    f.session.cancel(running);
    // Ended in the order cancelled; cancelling the running read leaves the session idle.
    EXPECT_EQ(f.ended, (std::vector<std::pair<UnitSession::Ticket, Outcome>>{
                           {waiting, Outcome::Cancelled}, {running, Outcome::Cancelled}}));
    EXPECT_FALSE(f.session.busy());
}

TEST(UnitSession, AWholeMemoryReadIsKnownUntilAWrite)
{
    Fixture f;
    f.session.readMemory();
    f.runUntilIdle();
    ASSERT_TRUE(f.session.knowledge().memory());
    EXPECT_EQ((*f.session.knowledge().memory())[0], f.unit.memory()[0]);

    settings::DeviceSettings target;
    target.relayPeriod = 9;
    f.session.write(target, {kRelay});
    f.runUntilIdle();
    // Any write drops the whole-memory copy, since it may no longer match the unit.
    EXPECT_FALSE(f.session.knowledge().memory());
}

TEST(UnitSession, AnExchangeWithNothingToDoEndsOnceItsTicketIsKnown)
{
    Fixture f;
    settings::DeviceSettings target; // empty SMS texts are never sent
    const auto ticket = f.session.write(target, {Item{Group::SmsTexts, 0}});
    // The exchange has nothing to send, yet it does not end inside write(); it ends on the next
    // takeRequest, by which time the caller holds the ticket.
    EXPECT_TRUE(f.ended.empty());
    EXPECT_FALSE(f.session.takeRequest());
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], std::make_pair(ticket, Outcome::Done));
}

TEST(UnitSession, AFileRestoreWaitsAtItsQuestionThenTeachesWhatItRead)
{
    Fixture f;
    f.session.read({kRelay});
    f.runUntilIdle();
    const int unitsRelay = f.session.knowledge().values().relayPeriod;
    settings::DeviceSettings file = f.session.knowledge().values();
    // The file's relay period is made to differ from the unit's, so the restore has something to
    // write.
    file.relayPeriod = unitsRelay == 42 ? 43 : 42;

    auto restore = std::make_shared<SettingsRestore>(
        file, SettingsRestore::Options{.all = false, .verify = true, .confirm = true});
    const auto ticket = f.session.submit(restore);
    // The restore reads first (GSM number 5 becomes Read) and then stops at its question.
    f.runUntilIdle(400);
    // Asked, nothing sent, still queued: ticks pass without a time-out.
    ASSERT_EQ(restore->phase(), SettingsRestore::Phase::Confirming);
    EXPECT_TRUE(f.session.busy());
    EXPECT_EQ(f.session.knowledge().state(Item{Group::GsmNumbers, 5}), Known::Read);
    const std::size_t writesBefore = f.unit.receivedReports().size();
    // Fifty ticks would time out an exchange waiting for a reply; a restore waiting at its
    // question sends nothing and does not end.
    for (int i = 0; i < 50; ++i)
        f.session.onTick();
    EXPECT_FALSE(f.session.takeRequest());
    EXPECT_EQ(f.unit.receivedReports().size(), writesBefore);

    // After proceed the write goes out and its read-back confirms the file's value.
    restore->proceed();
    f.runUntilIdle();
    ASSERT_EQ(f.ended.back(), std::make_pair(ticket, Outcome::Done));
    EXPECT_EQ(f.session.knowledge().state(kRelay), Known::Confirmed);
    EXPECT_EQ(f.session.knowledge().values().relayPeriod, file.relayPeriod);
}

TEST(UnitSession, CancelStopsAFileRestoreAtItsQuestion)
{
    Fixture f;
    settings::DeviceSettings file;
    file.relayPeriod = 200;
    auto restore = std::make_shared<SettingsRestore>(
        file, SettingsRestore::Options{.all = false, .verify = true, .confirm = true});
    const auto ticket = f.session.submit(restore);
    f.runUntilIdle(400);
    ASSERT_EQ(restore->phase(), SettingsRestore::Phase::Confirming);
    // Cancel at the question ends the restore as Cancelled and empties the queue.
    f.session.cancel(ticket);
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], std::make_pair(ticket, Outcome::Cancelled));
    EXPECT_FALSE(f.session.busy());
}

} // namespace
} // namespace vms::protocol
