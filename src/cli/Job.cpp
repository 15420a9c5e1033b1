#include "cli/Job.h"

#include <optional>

namespace vms::cli
{

Job::Job(UnitLink& link, Exchange& exchange) : FLink(link), FExchange(exchange)
{
    FLink.onReply = [this](const link::Reply& reply) {
        FExchange.onReply(reply);
        pump();
    };
    FLink.onLost = [this] { FExchange.unitLost(); };
}

Job::~Job()
{
    FLink.onReply = nullptr;
    FLink.onLost = nullptr;
}

void Job::start()
{
    if (FLink.lost())
        FExchange.unitLost();
    pump();
}

void Job::tick()
{
    FExchange.onTick();
    pump();
}

void Job::interrupt()
{
    FExchange.interrupt();
    pump();
}

void Job::pump()
{
    while (!FExchange.finished()) {
        std::optional<link::Request> request = FExchange.takeRequest();
        if (!request)
            return;
        if (!FLink.send(*request)) {
            FExchange.unitLost();
            return;
        }
    }
}
} // namespace vms::cli
