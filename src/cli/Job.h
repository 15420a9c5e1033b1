#pragma once

// A Job joins one exchange of the protocol library to one unit's line.

#include "cli/Units.h"
#include "protocol/Exchange.h"

namespace vms::cli
{

using protocol::Exchange;
using protocol::Outcome;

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
    bool finished() const { return m_exchange.finished(); }

private:
    void pump();

    UnitLink& m_link;
    Exchange& m_exchange;
};
} // namespace vms::cli
