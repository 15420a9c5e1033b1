/*
 * Drives one protocol exchange through a protocol::UnitSession. The link's replies, its loss,
 * ticks and interrupts all go to the session. Each is followed by a pump that sends every request
 * the session hands out, and checkEnd fires onEnd once the exchange has finished.
 */
#include "cli/Job.h"

#include <optional>

namespace vms::cli
{

Job::Job(UnitLink& link, Exchange& exchange) : m_link(link), m_exchange(exchange)
{
    // The same session as the windows': one queue, one rule of waiting.
    m_session.unitInUse("unit");
    m_session.submit(m_exchange);
    m_link.onReply = [this](const link::Reply& reply) {
        m_session.onReply(reply);
        pump();
    };
    m_link.onLost = [this] {
        // No pump follows a loss, so nothing more is sent on a line that is gone. Only the end
        // check runs.
        m_session.unitGone();
        checkEnd();
    };
}

Job::~Job()
{
    m_link.onReply = nullptr;
    m_link.onLost = nullptr;
}

void Job::start()
{
    if (m_link.lost())
        m_session.unitGone();
    pump();
}

void Job::tick()
{
    m_session.onTick();
    pump();
}

void Job::interrupt()
{
    m_session.interrupt();
    pump();
}

void Job::pump()
{
    while (const std::optional<link::Request> request = m_session.takeRequest()) {
        if (!m_link.send(*request)) {
            m_session.unitGone();
            break;
        }
    }
    checkEnd();
}

void Job::checkEnd()
{
    if (m_ended || !m_exchange.finished())
        return;
    // The flag is set before onEnd runs, so a call from within onEnd back into the job cannot fire
    // it twice.
    m_ended = true;
    if (onEnd)
        onEnd();
}
} // namespace vms::cli
