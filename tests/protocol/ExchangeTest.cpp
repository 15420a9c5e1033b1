// The exchanges fed replies, ticks, Ctrl+C and loss, one event at a time:
// each row says what comes next and what the exchange hands out after it.

#include "protocol/Exchange.h"
#include "protocol/Patience.h"

#include "link/Requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vms::protocol
{
namespace
{

using Verdict = Patience::Verdict;

TEST(Patience, CountsTicksAndTriesOfTheItemInFlight)
{
    // Each row gives the tries allowed and how many of them end in AskAgain. The last try of every
    // row ends in GiveUp. In "a read", the first kReadTries - 1 tries ask again and the last one
    // gives up.
    struct Case {
        std::string name;
        int tries;              // allowed for the item
        int askAgainAfterTries; // tries that end in AskAgain before GiveUp
        int ticksPerTry = kTicksPerTry;
    };
    for (const Case& c : std::vector<Case>{{"a read", kReadTries, kReadTries - 1},
                                           {"a write", 1, 0},
                                           {"a wait of its own length", 1, 0, 20},
                                           {"one tick per try", 2, 1, 1}}) {
        SCOPED_TRACE(c.name);
        Patience p(c.ticksPerTry);
        // Ticks with nothing sent never count toward a try.
        EXPECT_EQ(p.tick(c.tries), Verdict::Wait) << "nothing in flight";
        for (int t = 1; t <= c.tries; ++t) {
            p.sent();
            EXPECT_EQ(p.tries(), t);
            // A try lasts ticksPerTry ticks: all but the last return Wait. With one tick per try,
            // the inner loop is empty and each tick decides.
            for (int i = 1; i < c.ticksPerTry; ++i)
                ASSERT_EQ(p.tick(c.tries), Verdict::Wait) << "tick " << i << " of try " << t;
            const Verdict last = p.tick(c.tries);
            EXPECT_EQ(last, t <= c.askAgainAfterTries ? Verdict::AskAgain : Verdict::GiveUp);
            if (last == Verdict::AskAgain) {
                // After AskAgain nothing is in flight until the next sent().
                EXPECT_FALSE(p.waiting());
            }
        }
    }
}

TEST(Patience, AnAnswerGivesTheNextItemFreshTries)
{
    // First try runs out, second try is cut one tick short by the answer.
    Patience p;
    p.sent();
    for (int i = 0; i < kTicksPerTry; ++i)
        p.tick();
    p.sent();
    for (int i = 0; i < kTicksPerTry - 1; ++i)
        p.tick();
    // An answer clears the tries and the ticks already spent, so the next send starts a full try.
    p.answered();
    EXPECT_FALSE(p.waiting());
    EXPECT_EQ(p.tries(), 0);
    // Ticks of the answered try do not count against the next one.
    p.sent();
    for (int i = 1; i < kTicksPerTry; ++i)
        EXPECT_EQ(p.tick(), Verdict::Wait);
}

// One event fed to an exchange and what it hands out right after.
struct Event {
    // The kind of event fed to the exchange. Start feeds nothing and only drains what the exchange
    // hands out at once.
    enum class Kind { Start, Tick, Reply, Interrupt, Lost } kind = Kind::Start;
    link::Reply reply{};
    std::vector<link::Request> expected{};
    Outcome outcome = Outcome::Running;
    // The event is repeated this many times, and each repetition must hand out `expected` and
    // leave `outcome`.
    int times = 1; // the same event, each time handing out `expected`
};

std::string kindName(Event::Kind kind)
{
    switch (kind) {
    case Event::Kind::Start:
        return "start";
    case Event::Kind::Tick:
        return "tick";
    case Event::Kind::Reply:
        return "reply";
    case Event::Kind::Interrupt:
        return "interrupt";
    case Event::Kind::Lost:
        return "lost";
    }
    return {};
}

// Takes every request the exchange offers until it has none or has finished. An event's row
// therefore lists all that it released.
std::vector<link::Request> drain(Exchange& exchange)
{
    std::vector<link::Request> sent;
    while (!exchange.finished()) {
        auto request = exchange.takeRequest();
        if (!request)
            break;
        sent.push_back(*request);
    }
    return sent;
}

void play(Exchange& exchange, const std::vector<Event>& events)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        for (int n = 0; n < e.times; ++n) {
            SCOPED_TRACE("event " + std::to_string(i) + " (" + kindName(e.kind) + ") #" +
                         std::to_string(n));
            switch (e.kind) {
            case Event::Kind::Start:
                break;
            case Event::Kind::Tick:
                exchange.onTick();
                break;
            case Event::Kind::Reply:
                exchange.onReply(e.reply);
                break;
            case Event::Kind::Interrupt:
                exchange.interrupt();
                break;
            case Event::Kind::Lost:
                exchange.unitLost();
                break;
            }
            // The exact list matters: an extra or early request fails just as a missing one does.
            ASSERT_EQ(drain(exchange), e.expected);
            ASSERT_EQ(exchange.outcome(), e.outcome);
        }
    }
}

link::MemoryPage page(std::uint16_t number)
{
    link::MemoryPage p;
    p.page = number;
    // Every byte of the page is the page number cut to one byte, so the image check can tell where
    // each page landed.
    p.bytes.fill(static_cast<std::uint8_t>(number));
    return p;
}

using K = Event::Kind;
const link::Request gf = link::requests::getFirmware();
const link::Request gs = link::requests::getStatus();
link::Request gm(std::uint16_t n)
{
    return link::requests::getMemoryPage(n);
}
const link::Reply firmware = link::FirmwareInfo{u"FW 2.14"};
const link::Reply status = link::StatusReport{};

struct Scenario {
    std::string name;
    // A factory, so that each scenario starts from a new exchange.
    std::function<std::unique_ptr<Exchange>()> make;
    std::vector<Event> events;
};

std::unique_ptr<Exchange> askFirmware()
{
    return std::make_unique<Ask>(
        gf, [](const link::Reply& r) { return std::holds_alternative<link::FirmwareInfo>(r); });
}

std::unique_ptr<Exchange> watch()
{
    return std::make_unique<StatusWatch>([](const link::StatusReport&) {});
}

std::unique_ptr<Exchange> memory()
{
    return std::make_unique<MemoryRead>();
}

TEST(Exchanges, HandOutTheNextRequestForEachEvent)
{
    const constexpr int T = kTicksPerTry;
    // T is one try in ticks. An ask resends gf after each T ticks and gives NoAnswer on the last
    // tick of its third try. The memory read ignores pages other than the one asked, even page 1,
    // as well as other replies. The status watch asks on every tick, and a StatusReport resets its
    // count: T ticks after the last report it is still running, and the next tick ends it. A
    // FirmwareInfo reply does not reset it. Ctrl+C ends an ask as Cancelled but a watch as Done.
    const std::vector<Scenario> scenarios{
        {"an ask waits a second per try, three tries",
         askFirmware,
         {{K::Start, {}, {gf}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gf}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gf}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {}, Outcome::NoAnswer},
          {K::Reply, firmware, {}, Outcome::NoAnswer}}},
        {"an ask takes only the reply it accepts",
         askFirmware,
         {{K::Start, {}, {gf}},
          {K::Reply, status, {}},
          {K::Reply, firmware, {}, Outcome::Done},
          {K::Tick, {}, {}, Outcome::Done, T}}},
        {"an ask interrupted is cancelled and stays so",
         askFirmware,
         {{K::Start, {}, {gf}},
          {K::Interrupt, {}, {}, Outcome::Cancelled},
          {K::Reply, firmware, {}, Outcome::Cancelled},
          {K::Lost, {}, {}, Outcome::Cancelled}}},
        {"an ask whose unit goes is lost",
         askFirmware,
         {{K::Start, {}, {gf}}, {K::Lost, {}, {}, Outcome::Lost}}},
        {"the memory read asks each page after the last, ignoring strays",
         memory,
         {{K::Start, {}, {gm(0)}},
          {K::Reply, page(1), {}},
          {K::Reply, page(link::kMemoryPageCount), {}},
          {K::Reply, status, {}},
          {K::Reply, page(0), {gm(1)}},
          {K::Reply, page(0), {}}}},
        {"each page has its own three tries",
         memory,
         {{K::Start, {}, {gm(0)}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gm(0)}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gm(0)}},
          {K::Reply, page(0), {gm(1)}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gm(1)}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {gm(1)}},
          {K::Tick, {}, {}, Outcome::Running, T - 1},
          {K::Tick, {}, {}, Outcome::NoAnswer}}},
        {"the memory read stops on Ctrl+C",
         memory,
         {{K::Start, {}, {gm(0)}},
          {K::Reply, page(0), {gm(1)}},
          {K::Interrupt, {}, {}, Outcome::Cancelled},
          {K::Reply, page(1), {}, Outcome::Cancelled}}},
        {"the status watch asks on every tick, answered or not",
         watch,
         {{K::Start, {}, {gs}},
          {K::Tick, {}, {gs}, Outcome::Running, 3},
          {K::Reply, status, {}},
          {K::Tick, {}, {gs}, Outcome::Running, T},
          {K::Tick, {}, {}, Outcome::NoAnswer}}},
        {"a report keeps the watch going",
         watch,
         {{K::Start, {}, {gs}},
          {K::Tick, {}, {gs}, Outcome::Running, T},
          {K::Reply, status, {}},
          {K::Tick, {}, {gs}, Outcome::Running, T},
          {K::Reply, firmware, {}},
          {K::Tick, {}, {}, Outcome::NoAnswer}}},
        {"Ctrl+C ends the watch as done, and a later loss changes nothing",
         watch,
         {{K::Start, {}, {gs}},
          {K::Interrupt, {}, {}, Outcome::Done},
          {K::Lost, {}, {}, Outcome::Done}}},
        {"a watch whose unit goes is lost", watch, {{K::Lost, {}, {}, Outcome::Lost}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // Each scenario plays on its own exchange, so no state carries over between them.
        const std::unique_ptr<Exchange> exchange = s.make();
        play(*exchange, s.events);
    }
}

TEST(MemoryRead, KeepsEveryPageInPlaceAndCountsThem)
{
    MemoryRead read;
    // One exchange per page, asked in page order.
    EXPECT_EQ(read.exchangesTotal(), link::kMemoryPageCount);
    for (std::uint16_t n = 0; n < link::kMemoryPageCount; ++n) {
        ASSERT_EQ(drain(read), std::vector<link::Request>{gm(n)});
        // exchangesDone counts the pages already stored, so it equals n before page n's reply.
        EXPECT_EQ(read.exchangesDone(), n);
        read.onReply(page(n));
    }
    EXPECT_EQ(read.outcome(), Outcome::Done);
    EXPECT_EQ(read.exchangesDone(), link::kMemoryPageCount);
    for (std::uint16_t n = 0; n < link::kMemoryPageCount; ++n) {
        // Page n starts at n * kMemoryPageSize in the image. The first and last byte are checked,
        // so a page that is shifted or cut short shows up.
        const auto* bytes = read.image().data() + std::size_t{n} * link::kMemoryPageSize;
        EXPECT_EQ(bytes[0], n);
        EXPECT_EQ(bytes[link::kMemoryPageSize - 1], n);
    }
}

TEST(StatusWatch, HandsOnEveryReportAndNothingElse)
{
    int reports = 0;
    StatusWatch watch([&](const link::StatusReport& s) {
        EXPECT_EQ(s.signal, 4);
        ++reports;
    });
    link::StatusReport report;
    report.signal = 4;
    // The callback sees only StatusReport replies: the firmware reply between the two reports is
    // not passed on, and nothing is after interrupt().
    watch.onReply(report);
    watch.onReply(firmware);
    watch.onReply(report);
    EXPECT_EQ(reports, 2);
    watch.interrupt();
    watch.onReply(report);
    EXPECT_EQ(reports, 2);
}

} // namespace
} // namespace vms::protocol
