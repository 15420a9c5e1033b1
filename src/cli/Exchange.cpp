/*
 * Implements the exchanges declared beside it and the Job that drives one of them. PatientRead
 * keeps a due flag, a try count and a tick count, which Ask and MemoryRead share. StatusWatch
 * instead asks on every tick. Job routes the link's replies and loss into the exchange. After
 * every start, reply, tick or interrupt, it pumps out whatever requests the exchange now hands
 * over.
 */
#include "cli/Exchange.h"

#include "link/Requests.h"

#include <algorithm>
#include <utility>

namespace vms::cli
{

// Clearing the due flag means each try is sent once. Restarting the tick count gives that try a
// full kTicksPerTry before onTick may make another one due.
bool PatientRead::tryDue()
{
    if (FOutcome != Outcome::Running || !FDue)
        return false;
    FDue = false;
    ++FTries;
    FTicks = 0;
    return true;
}

void PatientRead::nextItem()
{
    FTries = 0;
    FDue = true;
}

// With 10 ticks per try and three tries, the first try goes out at start, the second after 10
// silent ticks and the third after 20. At 30 ticks, with FTries at 3, the read ends NoAnswer.
// Ticks are not counted while a try is due but unsent.
void PatientRead::onTick()
{
    if (FOutcome != Outcome::Running || FDue || ++FTicks < kTicksPerTry)
        return;
    if (FTries >= kReadTries)
        FOutcome = Outcome::NoAnswer;
    else
        FDue = true;
}

void PatientRead::interrupt()
{
    if (FOutcome == Outcome::Running)
        FOutcome = Outcome::Cancelled;
}

void PatientRead::unitLost()
{
    if (FOutcome == Outcome::Running)
        FOutcome = Outcome::Lost;
}

Ask::Ask(link::Request request, Accept accept)
    : FRequest(std::move(request)), FAccept(std::move(accept))
{
}

// Each try hands out a copy of the same stored request.
std::optional<link::Request> Ask::takeRequest()
{
    if (!tryDue())
        return std::nullopt;
    return FRequest;
}

// A reply that the accept test turns down, or any reply after the outcome is set, is dropped. So a
// late duplicate cannot overwrite FReply.
void Ask::onReply(const link::Reply& reply)
{
    if (FOutcome != Outcome::Running || !FAccept(reply))
        return;
    FReply = reply;
    FOutcome = Outcome::Done;
}

std::optional<link::Request> MemoryRead::takeRequest()
{
    if (!tryDue())
        return std::nullopt;
    return link::requests::getMemoryPage(FPage);
}

void MemoryRead::onReply(const link::Reply& reply)
{
    const auto* page = std::get_if<link::MemoryPage>(&reply);
    // Only the page asked for: a late answer to an earlier try, or a page
    // number outside the memory, has no place here.
    if (FOutcome != Outcome::Running || page == nullptr || page->page != FPage)
        return;
    // Page n lands at offset n * kMemoryPageSize in the image, so pages fill it in order.
    std::copy(page->bytes.begin(), page->bytes.end(),
              FImage.begin() + static_cast<std::ptrdiff_t>(FPage * link::kMemoryPageSize));
    // After the last page FPage equals kMemoryPageCount, which exchangesDone then reports as all
    // done.
    ++FPage;
    if (FPage == link::kMemoryPageCount)
        FOutcome = Outcome::Done;
    else
        nextItem();
}

StatusWatch::StatusWatch(std::function<void(const link::StatusReport&)> onStatus)
    : FOnStatus(std::move(onStatus))
{
}

// No tries are counted here: a missing answer is judged only by FSilentTicks in onTick.
std::optional<link::Request> StatusWatch::takeRequest()
{
    if (FOutcome != Outcome::Running || !FDue)
        return std::nullopt;
    FDue = false;
    return link::requests::getStatus();
}

void StatusWatch::onReply(const link::Reply& reply)
{
    const auto* status = std::get_if<link::StatusReport>(&reply);
    if (FOutcome != Outcome::Running || status == nullptr)
        return;
    FSilentTicks = 0;
    FOnStatus(*status);
}

void StatusWatch::onTick()
{
    if (FOutcome != Outcome::Running)
        return;
    // Like the window's polling: a request on every tick, answered or not.
    FDue = true;
    // With 10 ticks per try, the eleventh tick without a report ends the watch. Each report resets
    // the count to 0.
    if (++FSilentTicks > kTicksPerTry)
        FOutcome = Outcome::NoAnswer;
}

void StatusWatch::interrupt()
{
    // Ctrl+C is the ordinary end of a watch, so it ends Done rather than Cancelled.
    if (FOutcome == Outcome::Running)
        FOutcome = Outcome::Done;
}

void StatusWatch::unitLost()
{
    if (FOutcome == Outcome::Running)
        FOutcome = Outcome::Lost;
}

Job::Job(UnitLink& link, Exchange& exchange) : FLink(link), FExchange(exchange)
{
    // The pump after each reply sends an item that became due at once, without waiting for the
    // next tick.
    FLink.onReply = [this](const link::Reply& reply) {
        FExchange.onReply(reply);
        pump();
    };
    FLink.onLost = [this] { FExchange.unitLost(); };
}

// Clears the callbacks so that the link, which outlives the job, never calls into a destroyed job.
Job::~Job()
{
    FLink.onReply = nullptr;
    FLink.onLost = nullptr;
}

// A line already lost before start is reported at once, so the pump sends nothing.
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

// Sends until the exchange has nothing due or has finished. A failed send counts as losing the
// unit and stops the loop.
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
