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
    m_link.onLost = [this] { m_exchange.unitLost(); };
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
            return;
        if (!m_link.send(*request)) {
            m_exchange.unitLost();
            return;
        }
    }
}
} // namespace vms::cli
