/*
 * PatientRead holds an outcome and a Patience shared by its subclasses. In takeRequest they call
 * tryDue, which sends at most one try at a time and counts it, and after an accepted reply they
 * call nextItem. When a try times out, Patience stops waiting, so the next tryDue sends the
 * request again, up to kReadTries. A GiveUp verdict turns into NoAnswer. StatusWatch does not use
 * Patience: it asks on every tick and counts the ticks without a report.
 */
#include "protocol/Exchange.h"

#include "link/Requests.h"

#include <algorithm>
#include <utility>

namespace vms::protocol
{

bool PatientRead::tryDue()
{
    // This returns false while a try is in flight. After AskAgain the Patience is no longer
    // waiting, which lets the resend through.
    if (m_outcome != Outcome::Running || m_patience.waiting())
        return false;
    m_patience.sent();
    return true;
}

void PatientRead::nextItem()
{
    m_patience.answered();
}

void PatientRead::onTick()
{
    // tick() allows three tries of ten ticks each. The tenth tick of the first try gives AskAgain,
    // and so does the tenth tick of the second. The tenth tick of the third gives GiveUp, about 30
    // ticks after the first send when each resend goes out at once.
    if (m_outcome == Outcome::Running && m_patience.tick() == Patience::Verdict::GiveUp)
        m_outcome = Outcome::NoAnswer;
}

void PatientRead::interrupt()
{
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Cancelled;
}

void PatientRead::unitLost()
{
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Lost;
}

Ask::Ask(link::Request request, Accept accept)
    : m_request(std::move(request)), m_accept(std::move(accept))
{
}

std::optional<link::Request> Ask::takeRequest()
{
    if (!tryDue())
        return std::nullopt;
    // The same stored request is handed out on every try.
    return m_request;
}

void Ask::onReply(const link::Reply& reply)
{
    // Replies that `accept` rejects are ignored, and the first accepted one ends the exchange.
    if (m_outcome != Outcome::Running || !m_accept(reply))
        return;
    m_reply = reply;
    m_outcome = Outcome::Done;
}

std::optional<link::Request> MemoryRead::takeRequest()
{
    if (!tryDue())
        return std::nullopt;
    return link::requests::getMemoryPage(m_page);
}

void MemoryRead::onReply(const link::Reply& reply)
{
    const auto* page = std::get_if<link::MemoryPage>(&reply);
    // Only the page asked for: a late answer to an earlier try, or a page
    // number outside the memory, has no place here.
    if (m_outcome != Outcome::Running || page == nullptr || page->page != m_page)
        return;
    // Page n is stored at offset n times kMemoryPageSize in the image, so pages fill it in order.
    std::copy(page->bytes.begin(), page->bytes.end(),
              m_image.begin() + static_cast<std::ptrdiff_t>(m_page * link::kMemoryPageSize));
    ++m_page;
    // After the last page the read ends without calling nextItem. The Patience stays waiting, but
    // onTick ignores it because the outcome is no longer Running.
    if (m_page == link::kMemoryPageCount)
        m_outcome = Outcome::Done;
    else
        nextItem();
}

StatusWatch::StatusWatch(std::function<void(const link::StatusReport&)> onStatus)
    : m_onStatus(std::move(onStatus))
{
}

std::optional<link::Request> StatusWatch::takeRequest()
{
    if (m_outcome != Outcome::Running || !m_due)
        return std::nullopt;
    // Clearing the flag limits this to one request per tick; onTick sets it again.
    m_due = false;
    return link::requests::getStatus();
}

void StatusWatch::onReply(const link::Reply& reply)
{
    const auto* status = std::get_if<link::StatusReport>(&reply);
    if (m_outcome != Outcome::Running || status == nullptr)
        return;
    m_silentTicks = 0;
    m_onStatus(*status);
}

void StatusWatch::onTick()
{
    if (m_outcome != Outcome::Running)
        return;
    // Like the window's polling: a request on every tick, answered or not.
    m_due = true;
    // A report resets the count. If reports stop, ticks 1 to 10 keep the watch running and the
    // 11th ends it with NoAnswer.
    if (++m_silentTicks > kTicksPerTry)
        m_outcome = Outcome::NoAnswer;
}

void StatusWatch::interrupt()
{
    // A watch has no end of its own, so an interrupt is its normal finish and counts as Done.
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Done;
}

void StatusWatch::unitLost()
{
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Lost;
}

} // namespace vms::protocol
