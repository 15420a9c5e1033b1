#pragma once

// The exchanges with a unit, each without I/O: handed decoded replies and
// 100 ms ticks, it hands out the requests to send. Whoever holds the unit's
// line feeds it and sends.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "link/Settings.h"
#include "protocol/Outcome.h"
#include "protocol/Patience.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vms::protocol
{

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

protected:
    Exchange() = default;
    Exchange(const Exchange&) = default;
    Exchange(Exchange&&) = default;
    Exchange& operator=(const Exchange&) = default;
    Exchange& operator=(Exchange&&) = default;
};

// A read that is asked again when its answer does not come in time, and
// gives up after its tries.
class PatientRead : public Exchange
{
public:
    void onTick() override;
    void interrupt() override;
    void unitLost() override;
    Outcome outcome() const override { return m_outcome; }

protected:
    // True when a try is due now; counts it.
    bool tryDue();
    // An answer came: the next item, if any, is due at once with fresh tries.
    void nextItem();

    Outcome m_outcome = Outcome::Running;

private:
    Patience m_patience;
};

// One request answered by one reply that `accept` takes.
class Ask final : public PatientRead
{
public:
    using Accept = std::function<bool(const link::Reply&)>;
    Ask(link::Request request, Accept accept);

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;

    const link::Reply& reply() const { return m_reply; }

private:
    link::Request m_request;
    Accept m_accept;
    link::Reply m_reply;
};

// All 128 pages of the memory, in order, each page after the previous reply.
class MemoryRead final : public PatientRead
{
public:
    using Image = std::array<std::uint8_t, link::kMemoryPageCount * link::kMemoryPageSize>;

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    std::size_t exchangesDone() const override { return m_page; }
    std::size_t exchangesTotal() const override { return link::kMemoryPageCount; }

    const Image& image() const { return m_image; }

private:
    Image m_image{};
    std::uint16_t m_page = 0;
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
    Outcome outcome() const override { return m_outcome; }

private:
    std::function<void(const link::StatusReport&)> m_onStatus;
    Outcome m_outcome = Outcome::Running;
    bool m_due = true;
    int m_silentTicks = 0;
};

} // namespace vms::protocol
