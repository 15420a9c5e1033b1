#pragma once

// The exchanges the command line runs with a unit, each without I/O like the
// settings session: handed replies and 100 ms ticks, it hands out requests.
// A Job joins one exchange to one unit's line.

#include "cli/Units.h"
#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "link/Settings.h"
#include "settings/SettingsSession.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vms::cli
{

// The settings session's patience: 1 s (10 ticks) per try, three tries for
// a read.
using settings::kReadTries;
using settings::kTicksPerTry;

enum class Outcome { Running, Done, Cancelled, Lost, NoAnswer };

class Exchange
{
public:
    virtual ~Exchange() = default;

    // The request to send now, if any; asked after every other call.
    virtual std::optional<link::Request> takeRequest() = 0;
    virtual void onReply(const link::Reply& reply) = 0;
    virtual void onTick() = 0;
    // Ctrl+C: each exchange stops as gently as it must.
    virtual void interrupt() = 0;
    virtual void unitLost() = 0;
    virtual Outcome outcome() const = 0;
    bool finished() const { return outcome() != Outcome::Running; }

    // Exchanges done and in all, for progress; 0 in all when unknown.
    virtual std::size_t exchangesDone() const { return 0; }
    virtual std::size_t exchangesTotal() const { return 0; }
};

// A read that is asked again when its answer does not come in time, and
// gives up after its tries.
class PatientRead : public Exchange
{
public:
    void onTick() override;
    void interrupt() override;
    void unitLost() override;
    Outcome outcome() const override { return FOutcome; }

protected:
    // True when a try is due now; counts it.
    bool tryDue();
    // An answer came: the next item, if any, is due at once with fresh tries.
    void nextItem();

    Outcome FOutcome = Outcome::Running;

private:
    bool FDue = true;
    int FTries = 0;
    int FTicks = 0;
};

// One request answered by one reply that `accept` takes.
class Ask final : public PatientRead
{
public:
    using Accept = std::function<bool(const link::Reply&)>;
    Ask(link::Request request, Accept accept);

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;

    const link::Reply& reply() const { return FReply; }

private:
    link::Request FRequest;
    Accept FAccept;
    link::Reply FReply;
};

// All 128 pages of the memory, in order, each page after the previous reply.
class MemoryRead final : public PatientRead
{
public:
    using Image = std::array<std::uint8_t, link::kMemoryPageCount * link::kMemoryPageSize>;

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    std::size_t exchangesDone() const override { return FPage; }
    std::size_t exchangesTotal() const override { return link::kMemoryPageCount; }

    const Image& image() const { return FImage; }

private:
    Image FImage{};
    std::uint16_t FPage = 0;
};

// A status request every tick; each report goes to `onStatus`. Ends Done on
// interrupt, NoAnswer after a second without a report.
class StatusWatch final : public Exchange
{
public:
    explicit StatusWatch(std::function<void(const link::StatusReport&)> onStatus);

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    void onTick() override;
    void interrupt() override;
    void unitLost() override;
    Outcome outcome() const override { return FOutcome; }

private:
    std::function<void(const link::StatusReport&)> FOnStatus;
    Outcome FOutcome = Outcome::Running;
    bool FDue = true;
    int FSilentTicks = 0;
};

// Feeds one unit's replies, ticks and loss to one exchange and sends what it
// hands out. The link and the exchange must outlive the job.
class Job
{
public:
    Job(UnitLink& link, Exchange& exchange);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void start();
    void tick();
    void interrupt();
    bool finished() const { return FExchange.finished(); }

private:
    void pump();

    UnitLink& FLink;
    Exchange& FExchange;
};

} // namespace vms::cli
