#pragma once

// A Job joins one exchange of the protocol library to one unit's line.

#include "cli/Units.h"
#include "protocol/Exchange.h"
#include "protocol/UnitSession.h"

#include <functional>

namespace vms::cli
{

using protocol::Exchange;
using protocol::Outcome;

// Feeds one unit's replies, ticks and loss to one exchange, through the unit
// session both programs share, and sends what it hands out. The link and the exchange must outlive
// the job.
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
    bool finished() const { return m_exchange.finished(); }

    // Called once, when the exchange has ended; no wait needs to look at
    // every job after every report to find the one that did.
    std::function<void()> onEnd;

private:
    void pump();
    void checkEnd();

    UnitLink& m_link;
    Exchange& m_exchange;
    protocol::UnitSession m_session;
    bool m_ended = false;
};
} // namespace vms::cli
