#pragma once

// A read of numbered records one after the other (the GSM numbers, the SMS
// texts, the phonebook): a request for each index from `first` to `last`,
// the next sent when a reply of the chain's kind comes, whatever index that
// reply carries. The index names the row it fills; counting the replies,
// not their indices, moves the chain on, so a unit that numbers its replies
// wrongly still ends the read. Each request waits as long as its Patience
// allows, one try: the windows' reads are not asked again.

#include "link/Replies.h"
#include "link/Requests.h"
#include "protocol/Exchange.h"
#include "protocol/Patience.h"

#include <cstdint>
#include <functional>

namespace vms::protocol
{

class ChainedRead final : public Exchange
{
public:
    using Ask = std::function<link::Request(std::uint16_t index)>;
    // Whether a reply is one of the chain's kind.
    using Counts = std::function<bool(const link::Reply&)>;

    ChainedRead(std::uint16_t first, std::uint16_t last, Ask ask, Counts counts,
                int ticksPerRequest = kTicksPerTry);

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    void onTick() override;
    void interrupt() override { stop(Outcome::Cancelled); }
    void unitLost() override { stop(Outcome::Lost); }
    Outcome outcome() const override { return m_outcome; }
    std::size_t exchangesDone() const override { return m_next - m_first; }
    std::size_t exchangesTotal() const override { return std::size_t{m_last} - m_first + 1; }

    // Stops at once, as a cancel button does.
    void cancel() { stop(Outcome::Cancelled); }
    // The index of the first request not answered: where a read that
    // stopped left off.
    std::uint16_t next() const { return m_next; }

private:
    void stop(Outcome outcome);

    std::uint16_t m_first;
    std::uint16_t m_last;
    std::uint32_t m_next; // one past `last` once all are answered
    bool m_due = true;    // the request for `m_next` is still to send
    Ask m_ask;
    Counts m_counts;
    Patience m_patience;
    Outcome m_outcome = Outcome::Running;
};

} // namespace vms::protocol
