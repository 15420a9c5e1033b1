/*
 * Reads indices from first to last one request at a time. takeRequest hands out the request for
 * m_next only while m_due is set, onReply moves on for any reply that Counts accepts, and onTick
 * stops after one try's ticks. m_due, the Patience's waiting state and m_outcome together make
 * sure that only one request is out at a time.
 */
#include "protocol/ChainedRead.h"

#include <algorithm>
#include <utility>

namespace vms::protocol
{

// Clamping `last` means first > last still gives one request; for example, (5, 3) reads index 5
// only.
ChainedRead::ChainedRead(std::uint16_t first, std::uint16_t last, Ask ask, Counts counts,
                         int ticksPerRequest)
    : m_first(first), m_last(std::max(first, last)), m_next(first), m_ask(std::move(ask)),
      m_counts(std::move(counts)), m_patience(ticksPerRequest)
{
}

std::optional<link::Request> ChainedRead::takeRequest()
{
    if (finished() || !m_due)
        return std::nullopt;
    m_due = false;
    m_patience.sent();
    return m_ask(static_cast<std::uint16_t>(m_next));
}

void ChainedRead::onReply(const link::Reply& reply)
{
    // Only while a request is out: a late reply after the end moves nothing.
    if (finished() || !m_patience.waiting() || !m_counts(reply))
        return;
    m_patience.answered();
    // m_next is 32 bits wide, so with last = 65535 it can reach 65536 without wrapping back to 0.
    ++m_next;
    if (m_next > m_last)
        m_outcome = Outcome::Done;
    else
        m_due = true;
}

void ChainedRead::onTick()
{
    if (finished())
        return;
    // tick(1) allows a single try: once its ticks run out, the verdict is GiveUp, never AskAgain.
    if (m_patience.tick(1) == Patience::Verdict::GiveUp)
        stop(Outcome::NoAnswer);
}

void ChainedRead::stop(Outcome outcome)
{
    if (finished())
        return;
    m_patience.answered();
    m_due = false;
    m_outcome = outcome;
}

} // namespace vms::protocol
