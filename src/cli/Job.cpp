#include "cli/Job.h"

#include <optional>

namespace vms::cli
{

Job::Job(UnitLink& link, Exchange& exchange) : m_link(link), m_exchange(exchange)
{
    m_link.onReply = [this](const link::Reply& reply) {
        m_exchange.onReply(reply);
        pump();
    };
    m_link.onLost = [this] {
        m_exchange.unitLost();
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
        m_exchange.unitLost();
    pump();
}

void Job::tick()
{
    m_exchange.onTick();
    pump();
}

void Job::interrupt()
{
    m_exchange.interrupt();
    pump();
}

void Job::pump()
{
    while (!m_exchange.finished()) {
        std::optional<link::Request> request = m_exchange.takeRequest();
        if (!request)
            break;
        if (!m_link.send(*request)) {
            m_exchange.unitLost();
            break;
        }
    }
    checkEnd();
}

void Job::checkEnd()
{
    if (m_ended || !m_exchange.finished())
        return;
    m_ended = true;
    if (onEnd)
        onEnd();
}
} // namespace vms::cli
