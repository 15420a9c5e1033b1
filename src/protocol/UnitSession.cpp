/*
 * Runs one unit's session: a deque of jobs, each wrapping an Exchange, of which only the front one
 * gets replies, ticks and interrupts, beside a queue of raw requests and a status poll.
 * takeRequest hands out raw requests first, then a due poll, then the head's requests. Each event
 * ends in afterEvent, which reports progress, feeds what a settings, restore or memory job learnt
 * into UnitKnowledge, and pops finished heads. Losing the unit, or changing to another, ends every
 * queued job through loseAll. Presence turns NotAnswering when kSilentTicks pass after a poll with
 * no reply of any kind.
 */
#include "protocol/UnitSession.h"

#include "link/Requests.h"
#include "protocol/SettingsRestore.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace vms::protocol
{

using settings::Item;
using State = SettingsSession::ItemState;

namespace
{

// Two seconds of status requests with no reply of any kind.
constexpr int kSilentTicks = 2 * kTicksPerTry;

} // namespace

// An item missing from the map is Unknown; learn() erases items instead of storing Unknown, so the
// map holds only Read, Sent and Confirmed.
Known UnitKnowledge::state(Item item) const
{
    const auto found = m_states.find(item);
    return found == m_states.end() ? Known::Unknown : found->second;
}

std::vector<Item> UnitKnowledge::learn(const SettingsSession& session)
{
    std::vector<Item> changed;
    // Only a finished session's in-flight item matters; while it runs, a Pending item may simply
    // not have been reached yet.
    const std::optional<Item> inFlight = session.finished() ? session.inFlight() : std::nullopt;
    for (const SettingsSession::ItemResult& result : session.results()) {
        const Item item = result.item;
        std::optional<Known> now;
        switch (result.state) {
        // A Pending item that was not out, and a NotWritable one, leave `now` empty, so what was
        // known of them stands.
        case State::Pending:
            // A write cut while its item was out may or may not have landed.
            if (inFlight == item && session.writing())
                now = Known::Unknown;
            break;
        case State::NotWritable:
            break;
        case State::Read:
        // A Mismatch counts as Read: the read-back gave the unit's actual value, whatever was
        // written.
        case State::Mismatch:
            now = Known::Read;
            break;
        case State::Verified:
            now = Known::Confirmed;
            break;
        // The group's codec decides: an acknowledged write already confirms the value, an
        // unacknowledged one is only Sent.
        case State::Written: {
            const bool acknowledged =
                settings::groupInfo(item.group).codec.acknowledgement.has_value();
            // A read-back still to come settles it; until then it is only sent.
            now = acknowledged ? Known::Confirmed : Known::Sent;
            break;
        }
        case State::Failed:
            now = Known::Unknown;
            break;
        }
        if (!now)
            continue;
        // Values are compared only for a known state; an item turning Unknown keeps its old
        // values, which values() no longer vouches for.
        const bool valueChanged =
            *now != Known::Unknown && !settings::sameItem(m_values, session.unit(), item);
        // Re-reading an item that has the same state and value reports nothing, so repeated
        // learning of one session stays quiet.
        if (*now == state(item) && !valueChanged)
            continue;
        if (*now == Known::Unknown)
            m_states.erase(item);
        else
            m_states[item] = *now;
        if (valueChanged)
            settings::copyItem(m_values, session.unit(), item);
        changed.push_back(item);
    }
    return changed;
}

void UnitKnowledge::forget()
{
    m_states.clear();
    m_values = {};
    m_firmware.reset();
    m_memory.reset();
}

// Both parts empty means no unit at all.
void UnitSession::unitInUse(const UnitId& id, bool access)
{
    if (id.serial.empty() && id.path.empty()) {
        unitGone();
        return;
    }
    // With a serial, the serial decides alone. Without one, the unit is the same only if the last
    // one had no serial either, sat at the same path, and is still in use. A serial-less unit
    // pulled and plugged back counts as another, because unitGone cleared m_inUse.
    const bool same =
        m_last && (id.serial.empty() ? m_last->serial.empty() && m_last->path == id.path && m_inUse
                                     : m_last->serial == id.serial);
    // The first unit finds nothing of another to drop.
    const bool another = m_last && !same;
    // Re-announcing the same unit keeps its queue; only a different unit loses it.
    if (another && !m_queue.empty())
        loseAll(Loss::UnitChanged);
    m_last = id;
    m_inUse = true;
    m_access = access;
    // A new announcement starts silence counting afresh, and access alone picks between Present
    // and NoAccess.
    m_silentTicks = 0;
    m_awaitingAny = false;
    setPresence(access ? Presence::Present : Presence::NoAccess);
    if (another) {
        // A relay toggle or a test SMS was meant for the last unit.
        m_raw.clear();
        m_knowledge.forget();
        if (m_events.unitChanged)
            m_events.unitChanged();
    }
}

// m_last and the knowledge stay, so a unit with the same serial that comes back keeps what was
// known of it.
void UnitSession::unitGone()
{
    m_inUse = false;
    m_pollDue = false;
    if (!m_queue.empty())
        loseAll(Loss::Unplugged);
    m_raw.clear();
    setPresence(Presence::None);
}

// m_next starts at 1 and only grows, so tickets are never reused and 0 names no job.
UnitSession::Ticket UnitSession::enqueue(Job job)
{
    job.ticket = m_next++;
    const Ticket ticket = job.ticket;
    m_queue.push_back(std::move(job));
    return ticket;
}

// The checks run in this order on the dynamic type, so exchanges submitted from outside are still
// learnt from and found by settings() and memory().
UnitSession::Kind UnitSession::kindOf(Exchange& exchange)
{
    if (dynamic_cast<SettingsSession*>(&exchange) != nullptr)
        return Kind::Settings;
    if (dynamic_cast<MemoryRead*>(&exchange) != nullptr)
        return Kind::Memory;
    if (dynamic_cast<SettingsRestore*>(&exchange) != nullptr)
        return Kind::Restore;
    return Kind::Other;
}

UnitSession::Ticket UnitSession::submit(std::shared_ptr<Exchange> exchange)
{
    Job job;
    job.exchange = exchange.get();
    job.kind = kindOf(*exchange);
    job.owned = std::move(exchange);
    return enqueue(std::move(job));
}

// `owned` stays empty: the caller keeps the exchange alive.
UnitSession::Ticket UnitSession::submit(Exchange& exchange)
{
    Job job;
    job.exchange = &exchange;
    job.kind = kindOf(exchange);
    return enqueue(std::move(job));
}

UnitSession::Ticket UnitSession::read(std::vector<Item> items)
{
    Job job;
    job.kind = Kind::Settings;
    job.owned = std::make_shared<SettingsSession>(SettingsSession::read(std::move(items)));
    job.exchange = job.owned.get();
    return enqueue(std::move(job));
}

UnitSession::Ticket UnitSession::readAll()
{
    Job job;
    job.kind = Kind::Settings;
    job.owned = std::make_shared<SettingsSession>(SettingsSession::readAll());
    job.exchange = job.owned.get();
    return enqueue(std::move(job));
}

UnitSession::Ticket UnitSession::write(const settings::DeviceSettings& target,
                                       std::vector<Item> items, bool verify)
{
    Job job;
    job.kind = Kind::Settings;
    job.owned =
        std::make_shared<SettingsSession>(SettingsSession::write(target, std::move(items), verify));
    job.exchange = job.owned.get();
    return enqueue(std::move(job));
}

UnitSession::Ticket UnitSession::readMemory()
{
    Job job;
    job.kind = Kind::Memory;
    job.owned = std::make_shared<MemoryRead>();
    job.exchange = job.owned.get();
    return enqueue(std::move(job));
}

// No reply is tracked; it goes out at the next takeRequest, ahead of the poll and the queue.
void UnitSession::send(const link::Request& request)
{
    m_raw.push_back(request);
}

// Only jobs still queued are searched; a ticket that has ended gives null.
Exchange* UnitSession::exchange(Ticket ticket) const
{
    for (const Job& job : m_queue)
        if (job.ticket == ticket)
            return job.exchange;
    return nullptr;
}

SettingsSession* UnitSession::settings(Ticket ticket) const
{
    // The static_cast is sound because Kind::Settings is only set when the job holds a
    // SettingsSession.
    for (const Job& job : m_queue)
        if (job.ticket == ticket)
            return job.kind == Kind::Settings ? static_cast<SettingsSession*>(job.exchange)
                                              : nullptr;
    return nullptr;
}

const MemoryRead* UnitSession::memory(Ticket ticket) const
{
    for (const Job& job : m_queue)
        if (job.ticket == ticket)
            return job.kind == Kind::Memory ? static_cast<const MemoryRead*>(job.exchange)
                                            : nullptr;
    return nullptr;
}

// A running head stops in its own way and then ends through afterEvent with the outcome it
// reports. A job that never started is removed and reported Cancelled directly, without unitLost
// or learning. An unknown ticket is ignored.
void UnitSession::cancel(Ticket ticket)
{
    if (m_queue.empty())
        return;
    if (m_queue.front().ticket == ticket) {
        Exchange& head = *m_queue.front().exchange;
        if (auto* settings = dynamic_cast<SettingsSession*>(&head))
            settings->cancel();
        else if (auto* restore = dynamic_cast<SettingsRestore*>(&head))
            restore->cancel();
        else
            head.interrupt();
        afterEvent();
        return;
    }
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == m_queue.end())
        return;
    Job job = std::move(*found);
    m_queue.erase(found);
    if (m_events.ended)
        m_events.ended(job.ticket, Outcome::Cancelled);
}

bool UnitSession::deviceThere() const
{
    // A NoAccess unit gets no requests at all.
    return m_inUse && m_access;
}

std::optional<link::Request> UnitSession::takeRequest()
{
    // An exchange that had nothing to do ends here, once its ticket is known.
    afterEvent();
    // With no reachable unit, every queued job ends Lost (Unplugged) and raw requests are dropped.
    if (!deviceThere()) {
        if (!m_queue.empty())
            loseAll(Loss::Unplugged);
        m_raw.clear();
        return std::nullopt;
    }
    if (!m_raw.empty()) {
        link::Request request = std::move(m_raw.front());
        m_raw.pop_front();
        return request;
    }
    if (m_pollDue) {
        m_pollDue = false;
        // A poll sent while one is still unanswered does not restart the count, so silence is
        // measured from the first unanswered poll.
        if (!m_awaitingAny) {
            m_awaitingAny = true;
            m_silentTicks = 0;
        }
        return link::requests::getStatus();
    }
    // A head whose takeRequest finished it is popped by afterEvent, and the next job gets its turn
    // in the same call. A head with nothing to send that has not finished makes the loop wait.
    while (!m_queue.empty()) {
        std::optional<link::Request> request = m_queue.front().exchange->takeRequest();
        if (request)
            return request;
        // Handing out may end it (a write that needs no answer, the last one).
        if (!m_queue.front().exchange->finished())
            break;
        afterEvent();
    }
    return std::nullopt;
}

// Any reply, even one nothing asked for, proves the unit answers.
void UnitSession::onReply(const link::Reply& reply)
{
    m_awaitingAny = false;
    m_silentTicks = 0;
    if (m_inUse && m_presence == Presence::NotAnswering)
        setPresence(Presence::Present);
    if (const auto* status = std::get_if<link::StatusReport>(&reply)) {
        if (m_events.status)
            m_events.status(*status);
    } else if (const auto* firmware = std::get_if<link::FirmwareInfo>(&reply)) {
        // Firmware text is learnt whichever exchange asked for it.
        m_knowledge.learnFirmware(firmware->text);
    }
    // The head gets every reply, whatever its type.
    if (!m_queue.empty())
        m_queue.front().exchange->onReply(reply);
    afterEvent();
}

void UnitSession::onTick()
{
    if (deviceThere()) {
        // A poll falls due on each tick while polling is on.
        m_pollDue = m_polling;
        // NotAnswering replaces only Present, so a NoAccess or absent unit keeps its state.
        if (m_awaitingAny && ++m_silentTicks >= kSilentTicks && m_presence == Presence::Present)
            setPresence(Presence::NotAnswering);
    }
    if (!m_queue.empty())
        m_queue.front().exchange->onTick();
    afterEvent();
}

void UnitSession::interrupt()
{
    // Only the head is interrupted; queued jobs stay queued.
    if (!m_queue.empty())
        m_queue.front().exchange->interrupt();
    afterEvent();
}

// Runs on each progress and again at the end. learn() returns only real changes, so repeated calls
// do not report anything twice.
void UnitSession::learnFrom(const Job& job)
{
    const SettingsSession* learnt = nullptr;
    if (job.kind == Kind::Settings) {
        learnt = static_cast<const SettingsSession*>(job.exchange);
    } else if (job.kind == Kind::Restore) {
        // The read has ended before the write begins: once there is a write,
        // it alone is news.
        const auto& restore = static_cast<const SettingsRestore&>(*job.exchange);
        learnt = restore.write() != nullptr ? restore.write() : restore.read();
    }
    if (learnt != nullptr) {
        const SettingsSession& settings = *learnt;
        // Writing changes the memory under the last image of it.
        if (settings.writing())
            m_knowledge.forgetMemory();
        if (!settings.firmware().empty())
            m_knowledge.learnFirmware(settings.firmware());
        const std::vector<Item> changed = m_knowledge.learn(settings);
        if (!changed.empty() && m_events.learnt)
            m_events.learnt(changed);
    } else if (job.kind == Kind::Memory && job.exchange->outcome() == Outcome::Done) {
        m_knowledge.learnMemory(static_cast<const MemoryRead&>(*job.exchange).image());
    }
}

// m_headDone holds the head's last exchangesDone; a different count means it progressed.
void UnitSession::afterEvent()
{
    // Callbacks may queue, cancel or end work: handle one head at a time.
    while (!m_queue.empty()) {
        const Ticket ticket = m_queue.front().ticket;
        const std::size_t done = m_queue.front().exchange->exchangesDone();
        if (done != m_headDone) {
            m_headDone = done;
            learnFrom(m_queue.front());
            if (m_events.progressed)
                m_events.progressed(ticket);
            // A callback cancelled or ended the head: start over with whatever now leads, instead
            // of ending the wrong job.
            if (m_queue.empty() || m_queue.front().ticket != ticket)
                continue;
        }
        if (!m_queue.front().exchange->finished())
            return;
        endHead();
    }
}

void UnitSession::endHead()
{
    // Popped before the callback, so an `ended` handler sees the queue without it and may queue
    // more.
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_headDone = 0;
    // Learning once more picks up the final states, such as Failed items or the unconfirmed
    // in-flight item.
    learnFrom(job);
    if (m_events.ended)
        m_events.ended(job.ticket, job.exchange->outcome());
}

void UnitSession::loseAll(Loss loss)
{
    m_lastLoss = loss;
    std::deque<Job> lost;
    // Swapped out first: jobs that callbacks submit go into the fresh queue and are not lost with
    // these.
    lost.swap(m_queue);
    m_headDone = 0;
    for (Job& job : lost) {
        job.exchange->unitLost();
        learnFrom(job);
        if (m_events.ended)
            m_events.ended(job.ticket, job.exchange->outcome());
    }
}

void UnitSession::setPresence(Presence presence)
{
    // Only real changes reach the `presence` event.
    if (presence == m_presence)
        return;
    m_presence = presence;
    if (m_events.presence)
        m_events.presence(presence);
}

} // namespace vms::protocol
