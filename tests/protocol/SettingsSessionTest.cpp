/*
 * Runs SettingsSession, a request-and-reply state machine, through a Driver that collects every
 * request the session has ready after each reply or tick, and records both its short text and the
 * request itself. The read tests check several things: the order of all 121 requests, that replies
 * not meant for the item in flight are ignored, the ten-tick wait before each of three tries, and
 * that values kept exactly as the unit sent them can still be refused when saved. The write tests
 * check each write and its read-back, items sorted into file order, and acknowledgements that
 * never come. They also check mismatches, items that cannot be written, and turning verification
 * off. The stopping tests check cancel, stopAfterCurrent and unitLost at each point of a two-item
 * write.
 */
#include "protocol/SettingsSession.h"

#include "Sample.h"
#include "WireBytes.h"
#include "link/Replies.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

#include <functional>

namespace vms::protocol
{
namespace
{

using namespace settings;
using namespace settings::test;
using State = SettingsSession::ItemState;

// Hands out requests as a driver would and keeps what was sent.
struct Driver {
    // Pumps at once so the session's first request is already in `sent` and `last` before the test
    // replies or ticks.
    explicit Driver(SettingsSession s) : session(std::move(s)) { pump(); }

    void pump()
    {
        // Drains every request the session has ready, not just one, since a single reply can
        // finish one exchange and open the next.
        while (auto r = session.takeRequest()) {
            sent.push_back(describe(*r));
            last = *r;
        }
    }
    void reply(const Bytes& bytes)
    {
        // The raw bytes go through the same decoder a real link would use, so malformed or
        // cut-short bytes reach the session as they would in use.
        session.onReply(link::decodeReply(bytes));
        pump();
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Pumps after every tick, so a request re-sent on a given tick shows up in `sent` at
            // that tick.
            session.onTick();
            pump();
        }
    }
    // Answers the request in flight as a unit holding `unit` would.
    void answer(const DeviceSettings& unit) { reply(answerRead(last, unit)); }
    // Indexes results, not requests, so index 0 is the first item; at() throws if the session
    // holds fewer results.
    State state(std::size_t result) const { return session.results().at(result).state; }

    SettingsSession session;
    std::vector<std::string> sent;
    link::Request last;
};

// 1 firmware request, 6 GSM numbers, 100 phonebook records and 9 SMS texts, then the two alarms,
// coefficients, relay period and status: 1+6+100+9+5 = 121.
std::vector<std::string> readOrder()
{
    std::vector<std::string> order{"GF"};
    for (int i = 0; i < 6; ++i)
        order.push_back("GN " + std::to_string(i));
    for (int i = 0; i < 100; ++i)
        order.push_back("GC " + std::to_string(i));
    for (int i = 0; i < 9; ++i)
        order.push_back("GP " + std::to_string(i));
    for (const char* s : {"GA A", "GA D", "GK A", "GO", "GS"})
        order.push_back(s);
    return order;
}

TEST(SettingsSessionRead, TakesEveryItemInOrderBetweenPollsAndForeignReplies)
{
    const DeviceSettings unit = everyFieldSet();
    Driver d(SettingsSession::readAll());
    // 121 exchanges are known before anything is answered: the firmware request plus the 120 items
    // that later appear in results().
    EXPECT_EQ(d.session.exchangesTotal(), 121u);
    std::vector<std::size_t> progress;
    while (!d.session.finished()) {
        // The main window polls on, and other replies pass by.
        d.reply(gs(unit.callFunction ? 1 : 0));
        d.reply(reply("SA"));
        d.tick();
        d.answer(unit);
        progress.push_back(d.session.exchangesDone());
    }
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
    EXPECT_EQ(d.sent, readOrder());
    EXPECT_EQ(differences(d.session.unit(), unit), kNone);
    EXPECT_EQ(d.session.firmware(), u"FW 2.14");
    EXPECT_EQ(d.session.exchangesDone(), 121u);
    // The first answer completes the firmware exchange, so progress starts at 1 and rises by one
    // per loop.
    EXPECT_EQ(progress.front(), 1u);
    // 120, one fewer than the exchanges, because the firmware request has no result entry.
    ASSERT_EQ(d.session.results().size(), 120u);
    for (const auto& r : d.session.results())
        EXPECT_EQ(r.state, State::Read) << itemPath(r.item);
    // Once finished, the session hands out nothing more.
    EXPECT_EQ(d.session.takeRequest(), std::nullopt);
}

// A session with its request for `wanted` in flight, the earlier ones answered.
Driver readUpTo(const std::string& wanted)
{
    Driver d(SettingsSession::readAll());
    // Every request before `wanted` gets a correct answer, so on return `wanted` is the one
    // request still unanswered.
    while (d.sent.back() != wanted)
        d.answer(everyFieldSet());
    return d;
}

// One reply that must not count for the request named by `inFlight`; `name` becomes the test's
// name.
struct Foreign {
    const char* name;
    const char* inFlight;
    Bytes reply;
};

// Found by gtest to print a parameter in failure messages, so a case shows as its name rather than
// as raw bytes.
void PrintTo(const Foreign& c, std::ostream* os)
{
    *os << c.name;
}

class ForeignReplies : public ::testing::TestWithParam<Foreign>
{
};

TEST_P(ForeignReplies, AreIgnoredAndTheItemStillTakesItsOwn)
{
    Driver d = readUpTo(GetParam().inFlight);
    const std::size_t done = d.session.exchangesDone();
    const std::size_t sent = d.sent.size();
    // The foreign reply neither counts as done nor makes the session send anything.
    d.reply(GetParam().reply);
    EXPECT_EQ(d.session.exchangesDone(), done);
    EXPECT_EQ(d.sent.size(), sent);
    d.answer(everyFieldSet());
    EXPECT_EQ(d.session.exchangesDone(), done + 1);
    // GS is the last read, so answering it finishes the session and no further request follows.
    EXPECT_EQ(d.sent.size(), sent + (d.session.finished() ? 0 : 1));
}

// Each case differs from the awaited answer in one way only: reply kind, index, group letter,
// length, or a missing code. RecordWithSameLowByte shows that an index of 297 is not taken for 41
// even though 297 = 41 + 256.
const Foreign kForeign[] = {
    {"StatusWhileFirmware", "GF", gs(1)},
    {"OtherGsmIndex", "GN 2", gn(3, u"+381999")},
    {"GsmIndexOutsideList", "GN 2", gn(8, u"+381999")},
    {"GsmReplyCutShort", "GN 2", Bytes{'G', 'N', 2, 0, '+', '3'}},
    {"SmsTextForGsmNumber", "GN 2", gp(2, u"Tekst")},
    {"AcknowledgementWhileReading", "GN 2", reply("SN")},
    {"OtherRecord", "GC 41", gc(42, u"+381999", u"X", 1)},
    {"RecordWithSameLowByte", "GC 41", gc(41 + 256, u"+381999", u"X", 1)},
    {"RecordOneAfterTheEnd", "GC 99", gc(100, u"", u"", 0)},
    {"OtherSmsIndex", "GP 8", gp(7, u"Tekst")},
    {"DigitalGroupForAnalog", "GA A", gaDigital({})},
    {"AlarmOfUnknownGroup", "GA A",
     [] {
         Bytes b = gaAnalog({});
         // Byte 3 is changed to a letter that is not the group being asked for, and the rest of
         // the reply stays valid.
         b[3] = 'X';
         return b;
     }()},
    {"CoefficientsOfOtherGroup", "GK A",
     [] {
         Bytes b = gk({});
         b[3] = 'B';
         return b;
     }()},
    {"AlarmForRelayPeriod", "GO", gaAnalog({})},
    {"RelayPeriodForStatus", "GS", go(9)},
    {"ReplyWithoutCode", "GS", Bytes{'G'}},
};

// The generator names each instance after `param.name`, so the cases can be run and filtered by
// name.
INSTANTIATE_TEST_SUITE_P(SettingsSession, ForeignReplies, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

// Ticks before each answer of GN 0 (nullopt: no answer at all).
struct Timing {
    const char* name;
    // Only the first element is read (at(0)); one tick count per case.
    std::vector<int> ticksBeforeAnswer;
    bool answered;
    // How many times "GN 0" must appear in `sent` by the end of the case.
    std::size_t requestsOfTheItem;
    Outcome outcome;
    State state;
};

void PrintTo(const Timing& c, std::ostream* os)
{
    *os << c.name;
}

class Timeouts : public ::testing::TestWithParam<Timing>
{
};

TEST_P(Timeouts, ReadIsTriedThreeTimesWithinASecondEach)
{
    const Timing& t = GetParam();
    Driver d = readUpTo("GN 0");
    // Ticks with no answer in between; each tenth tick re-sends the request, up to three sends.
    d.tick(t.ticksBeforeAnswer.at(0));
    if (t.answered)
        d.answer(everyFieldSet());
    // Counts re-sends of this item only; the earlier items were each asked once by readUpTo.
    const auto count = std::count(d.sent.begin(), d.sent.end(), "GN 0");
    EXPECT_EQ(static_cast<std::size_t>(count), t.requestsOfTheItem);
    EXPECT_EQ(d.session.outcome(), t.outcome);
    EXPECT_EQ(d.state(0), t.state);
    if (t.outcome == Outcome::NoAnswer) {
        // Nothing more is sent and a late answer changes nothing.
        d.answer(everyFieldSet());
        // Twenty more ticks would have been two more tries if the session were still waiting.
        d.tick(20);
        EXPECT_EQ(d.state(0), State::Failed);
        EXPECT_EQ(d.sent.back(), "GN 0");
        EXPECT_EQ(d.session.takeRequest(), std::nullopt);
    }
}

// Each try waits ten ticks: tick 10 sends the second request and tick 20 the third, and tick 30
// gives up. So an answer after 9 ticks still meets one request, after 15 meets two, after 29 meets
// three, and 30 ticks with no answer end in NoAnswer.
const Timing kTimings[] = {
    {"AnsweredAtOnce", {0}, true, 1, Outcome::Running, State::Read},
    {"AnsweredAfterNineTicks", {9}, true, 1, Outcome::Running, State::Read},
    {"AskedAgainAtTheTenthTick", {10}, false, 2, Outcome::Running, State::Pending},
    {"AnsweredOnTheSecondTry", {15}, true, 2, Outcome::Running, State::Read},
    {"AnsweredOnTheThirdTry", {29}, true, 3, Outcome::Running, State::Read},
    {"NoAnswerAfterThreeTries", {30}, false, 3, Outcome::NoAnswer, State::Failed},
};

INSTANTIATE_TEST_SUITE_P(SettingsSession, Timeouts, ::testing::ValuesIn(kTimings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsSessionRead, ValuesAFileCannotHoldAreKeptAsTheUnitSentThem)
{
    Driver d = readUpTo("GN 2");
    // One character over the 15 that checkSettings allows, yet the read still takes it.
    d.reply(gn(2, u"+38164123456789X")); // 16 characters
    while (d.sent.back() != "GA A")
        d.answer(everyFieldSet());
    AnalogAlarm alarm = everyFieldSet().analogAlarm;
    alarm.customTexts = false;
    // The second argument is the raw custom-texts byte; a 2 is read as true (checked below) rather
    // than refused.
    d.reply(gaAnalog(alarm, 2)); // neither 0 nor 1
    while (!d.session.finished())
        d.answer(everyFieldSet());
    EXPECT_EQ(d.session.unit().gsmNumbers[2], u"+38164123456789X");
    EXPECT_TRUE(d.session.unit().analogAlarm.customTexts);
    // Saving it is refused with the place, instead of a file that cannot be restored.
    EXPECT_EQ(checkSettings(d.session.unit())->message(),
              "settings.gsmNumbers[2]: 16 characters, at most 15");
}

TEST(SettingsSessionRead, AnUnansweredFirmwareRequestEndsTheSession)
{
    Driver d(SettingsSession::readAll());
    // Thirty ticks are three ten-tick tries of the firmware request and nothing else.
    d.tick(30);
    EXPECT_EQ(d.sent, (std::vector<std::string>{"GF", "GF", "GF"}));
    EXPECT_EQ(d.session.outcome(), Outcome::NoAnswer);
    // The first item was never asked, so it stays Pending instead of Failed.
    EXPECT_EQ(d.state(0), State::Pending);
}

// --- writing ---

DeviceSettings target()
{
    DeviceSettings t = everyFieldSet();
    t.gsmNumbers[1] = u"+381600000001";
    t.phonebook[41] = {u"+381600000041", u"Mika", true};
    t.smsTexts[3] = u"Ulaz 1 pao";
    t.analogAlarm.maximum = 900000;
    t.relayPeriod = 12;
    t.callFunction = false;
    return t;
}

TEST(SettingsSessionWrite, AcknowledgedWriteWaitsThenReadsBack)
{
    const DeviceSettings t = target();
    Driver d(SettingsSession::write(t, {{Group::Phonebook, 41}}));
    // One write and one read-back for the single item.
    EXPECT_EQ(d.session.exchangesTotal(), 2u);
    EXPECT_EQ(d.sent, std::vector<std::string>{"SC 41"});
    EXPECT_EQ(d.last, link::requests::setPhonebookRecord(41, {u"+381600000041", u"Mika", true}));

    // An acknowledgement of another kind and a read reply that arrives early are both ignored
    // while the write waits for "SC".
    d.reply(reply("SN")); // another kind of acknowledgement
    d.reply(gc(41, t.phonebook[41]));
    // Nine ticks stay inside the ten-tick wait, so nothing is re-sent.
    d.tick(9);
    EXPECT_EQ(d.sent.size(), 1u);
    EXPECT_EQ(d.session.inFlight(), (Item{Group::Phonebook, 41}));
    // Only the matching acknowledgement moves the item to Written and sends its read-back at once.
    d.reply(reply("SC"));
    EXPECT_EQ(d.state(0), State::Written);
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SC 41", "GC 41"}));
    d.reply(gc(41, t.phonebook[41]));
    EXPECT_EQ(d.state(0), State::Verified);
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
    EXPECT_EQ(d.session.inFlight(), std::nullopt);
    EXPECT_EQ(d.session.exchangesDone(), 2u);
}

TEST(SettingsSessionWrite, AnUnacknowledgedWriteIsNotRepeatedAndEndsTheSession)
{
    Driver d(SettingsSession::write(target(), {{Group::GsmNumbers, 1}, {Group::GsmNumbers, 2}}));
    // Ten ticks in all (9 here and 1 below) with an "SP" in between that does not count; the write
    // is not re-sent.
    d.tick(9);
    d.reply(reply("SP"));
    EXPECT_EQ(d.session.outcome(), Outcome::Running);
    d.tick();
    EXPECT_EQ(d.sent, std::vector<std::string>{"SN 1"});
    EXPECT_EQ(d.session.outcome(), Outcome::NoAnswer);
    EXPECT_EQ(d.state(0), State::Failed);
    // The session stops at the first failure, so the second item is never tried.
    EXPECT_EQ(d.state(1), State::Pending);
    // inFlight still names the failed item, because its request went out and was never answered.
    EXPECT_EQ(d.session.inFlight(), (Item{Group::GsmNumbers, 1}));
}

TEST(SettingsSessionWrite, WritesWithoutAcknowledgementGoStraightToTheirReadBack)
{
    const DeviceSettings t = target();
    Driver d(SettingsSession::write(
        t, {{Group::RelayPeriod, 0}, {Group::AnalogAlarm, 0}, {Group::AnalogInputs, 0}}));
    // Three items times write plus read-back.
    EXPECT_EQ(d.session.exchangesTotal(), 6u);
    // In file order, whatever order they were asked in.
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SA A", "GA A"}));
    // These writes get no acknowledgement, so the write counts as done as soon as it is sent and
    // its read-back follows straight away.
    EXPECT_EQ(d.session.exchangesDone(), 1u);
    EXPECT_EQ(d.state(0), State::Written);
    d.reply(gaAnalog(t.analogAlarm));
    // Answering the alarm's read-back starts the coefficients write, the next item in file order.
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SA A", "GA A", "SK A", "GK A"}));
    d.reply(gk(t.analogInputs));
    d.reply(go(t.relayPeriod));
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SA A", "GA A", "SK A", "GK A", "SO P", "GO"}));
    EXPECT_EQ(d.last, link::requests::getRelayPeriod());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(d.state(i), State::Verified);
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
    EXPECT_EQ(d.session.exchangesDone(), 6u);
}

TEST(SettingsSessionWrite, ReadBackOfAnotherValueIsAMismatchNamingTheItem)
{
    const DeviceSettings t = target();
    const DeviceSettings old = everyFieldSet();
    Driver d(SettingsSession::write(t, {{Group::SmsTexts, 3}, {Group::RelayPeriod, 0}}));
    // "SP" acknowledges the SMS write; both read-backs then return the old values.
    d.reply(reply("SP"));
    d.reply(gp(3, old.smsTexts[3]));
    d.reply(go(old.relayPeriod));
    // A mismatch does not stop the session; it runs to Done.
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
    ASSERT_EQ(d.session.results().size(), 2u);
    EXPECT_EQ(d.state(0), State::Mismatch);
    EXPECT_EQ(itemPath(d.session.results()[0].item), "smsTexts[3]");
    EXPECT_EQ(d.state(1), State::Mismatch);
    // What the unit holds now, not what was meant.
    EXPECT_EQ(d.session.unit().smsTexts[3], old.smsTexts[3]);
    EXPECT_EQ(d.session.unit().relayPeriod, old.relayPeriod);
}

TEST(SettingsSessionWrite, AUsersTextsByteOtherThanZeroOrOneNeverVerifiesTheAlarm)
{
    // The intended value is true, which a texts byte of 2 is read as, but the write still does not
    // verify.
    DeviceSettings t = target();
    t.analogAlarm.customTexts = true;
    Driver d(SettingsSession::write(t, {{Group::AnalogAlarm, 0}}));
    d.reply(gaAnalog(t.analogAlarm, 2));
    EXPECT_EQ(d.state(0), State::Mismatch);
}

TEST(SettingsSessionWrite, CallFunctionReadBackIgnoresStatusRepliesSentBeforeTheWrite)
{
    const DeviceSettings t = target(); // call function off
    Driver d(SettingsSession::write(t, {{Group::CallFunction, 0}}));
    // Three exchanges: "SD E", then "GO", then a status read.
    EXPECT_EQ(d.session.exchangesTotal(), 3u);
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SD E", "GO"}));
    // Status replies to a poll sent before the write are ignored until the "GO" reply has come.
    d.reply(gs(1)); // a poll sent before "SD": still on
    EXPECT_EQ(d.sent.size(), 2u);
    d.reply(go(12));
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SD E", "GO", "GS"}));
    // After the "GO" reply, any status reply counts as the read-back, even one answering a poll.
    d.reply(gs(0)); // any status reply now, a poll's too
    EXPECT_EQ(d.state(0), State::Verified);
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
}

TEST(SettingsSessionWrite, AnEmptySmsTextIsNotWritable)
{
    DeviceSettings t = target();
    t.smsTexts[5] = u"";
    // The only item cannot be written, so nothing is sent, the session is Done at once, and the
    // item counts no exchanges.
    Driver d(SettingsSession::write(t, {{Group::SmsTexts, 5}}));
    EXPECT_TRUE(d.sent.empty());
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
    EXPECT_EQ(d.state(0), State::NotWritable);
    EXPECT_EQ(d.session.exchangesTotal(), 0u);

    // The unwritable item is skipped and the other still gets its write and read-back: 2
    // exchanges.
    Driver two(SettingsSession::write(t, {{Group::SmsTexts, 5}, {Group::SmsTexts, 3}}));
    EXPECT_EQ(two.sent, std::vector<std::string>{"SP 3"});
    EXPECT_EQ(two.session.exchangesTotal(), 2u);
}

TEST(SettingsSessionWrite, WithoutVerificationNothingIsReadBack)
{
    const DeviceSettings t = target();
    // The third argument false turns verification off: each item counts one exchange and ends as
    // Written.
    Driver d(SettingsSession::write(t, {{Group::GsmNumbers, 1}, {Group::CallFunction, 0}}, false));
    EXPECT_EQ(d.session.exchangesTotal(), 2u);
    // The GSM write waits for its "SN"; the call-function write that follows is not acknowledged
    // and ends the session.
    d.reply(reply("SN"));
    EXPECT_EQ(d.sent, (std::vector<std::string>{"SN 1", "SD E"}));
    EXPECT_EQ(d.state(0), State::Written);
    EXPECT_EQ(d.state(1), State::Written);
    EXPECT_EQ(d.session.outcome(), Outcome::Done);
}

// --- stopping ---

struct Stop {
    const char* name;
    std::function<void(Driver&)> before; // brings the session to the moment of stopping
    std::function<void(SettingsSession&)> stop;
    std::vector<std::string> sent;
    Outcome outcome;
    std::vector<State> states;
    std::optional<Item> inFlight = std::nullopt; // its request out, unanswered, at the end
};

void PrintTo(const Stop& c, std::ostream* os)
{
    *os << c.name;
}

class Stopping : public ::testing::TestWithParam<Stop>
{
};

// Writes gsmNumbers[1] then phonebook[41]; the unit answers everything
// after the stop as it should, which must change nothing.
TEST_P(Stopping, EndsWithoutHangingAndTellsWhatWasDone)
{
    const DeviceSettings t = target();
    Driver d(SettingsSession::write(t, {{Group::GsmNumbers, 1}, {Group::Phonebook, 41}}));
    GetParam().before(d);
    GetParam().stop(d.session);
    // Picks up whatever the stop lets out, such as a read-back still due under stopAfterCurrent.
    d.pump();
    // Up to four rounds of correct answers to everything; a session that has truly stopped must
    // ignore them all.
    for (int i = 0; i < 4 && !d.session.finished(); ++i) {
        d.reply(reply("SN"));
        d.reply(reply("SC"));
        d.answer(t);
    }
    d.reply(gc(41, t.phonebook[41]));
    // Forty ticks are more than three ten-tick tries, so any waiting still going would have ended
    // by now.
    d.tick(40);
    EXPECT_TRUE(d.session.finished());
    EXPECT_EQ(d.sent, GetParam().sent);
    EXPECT_EQ(d.session.outcome(), GetParam().outcome);
    EXPECT_EQ(d.state(0), GetParam().states.at(0));
    EXPECT_EQ(d.state(1), GetParam().states.at(1));
    EXPECT_EQ(d.session.inFlight(), GetParam().inFlight);
    // No request may be left to hand out after the stop.
    EXPECT_EQ(d.session.takeRequest(), std::nullopt);
}

const auto nothing = [](Driver&) {};
const auto acknowledged = [](Driver& d) { d.reply(reply("SN")); };
const auto cancel = [](SettingsSession& s) { s.cancel(); };
const auto stopAfterCurrent = [](SettingsSession& s) { s.stopAfterCurrent(); };
const auto lost = [](SettingsSession& s) { s.unitLost(); };

// cancel leaves the item in flight as it was (Pending, or Written while its read-back is out) and
// still names it in flight. stopAfterCurrent lets the current item finish its read-back, then ends
// Cancelled, or Done if that item was the last. A lost unit ends Lost, and a cancel after the end
// changes nothing.
const Stop kStops[] = {
    {"CancelWhileWaitingForTheAcknowledgement",
     nothing,
     cancel,
     {"SN 1"},
     Outcome::Cancelled,
     {State::Pending, State::Pending},
     Item{Group::GsmNumbers, 1}},
    {"CancelDuringTheReadBack",
     acknowledged,
     cancel,
     {"SN 1", "GN 1"},
     Outcome::Cancelled,
     {State::Written, State::Pending},
     Item{Group::GsmNumbers, 1}},
    {"StopAfterCurrentFinishesTheItemWithItsReadBack",
     nothing,
     stopAfterCurrent,
     {"SN 1", "GN 1"},
     Outcome::Cancelled,
     {State::Verified, State::Pending}},
    {"StopAfterCurrentDuringTheReadBack",
     acknowledged,
     stopAfterCurrent,
     {"SN 1", "GN 1"},
     Outcome::Cancelled,
     {State::Verified, State::Pending}},
    {"StopAfterCurrentOnTheLastItemIsDone",
     [](Driver& d) {
         d.reply(reply("SN"));
         d.answer(target());
     },
     stopAfterCurrent,
     {"SN 1", "GN 1", "SC 41", "GC 41"},
     Outcome::Done,
     {State::Verified, State::Verified}},
    {"UnitLost",
     acknowledged,
     lost,
     {"SN 1", "GN 1"},
     Outcome::Lost,
     {State::Written, State::Pending},
     Item{Group::GsmNumbers, 1}},
    {"CancelAfterTheEndChangesNothing",
     [](Driver& d) {
         d.reply(reply("SN"));
         d.answer(target());
         d.reply(reply("SC"));
         d.answer(target());
     },
     cancel,
     {"SN 1", "GN 1", "SC 41", "GC 41"},
     Outcome::Done,
     {State::Verified, State::Verified}},
};

INSTANTIATE_TEST_SUITE_P(SettingsSession, Stopping, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsSessionRead, StopAfterCurrentWaitsForARetriedRead)
{
    Driver d = readUpTo("GN 0");
    // The tenth tick has already sent "GN 0" a second time when the stop is asked.
    d.tick(10); // asked again
    d.session.stopAfterCurrent();
    // stopAfterCurrent does not end the session while the retried read is unanswered.
    EXPECT_FALSE(d.session.finished());
    d.answer(everyFieldSet());
    EXPECT_EQ(d.session.outcome(), Outcome::Cancelled);
    EXPECT_EQ(d.state(0), State::Read);
    EXPECT_EQ(d.state(1), State::Pending);
    // Nothing is sent after the answer; the next item stays Pending.
    EXPECT_EQ(d.sent.back(), "GN 0");
}

} // namespace
} // namespace vms::protocol
