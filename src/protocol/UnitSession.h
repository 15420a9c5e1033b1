#pragma once

// The unit in use, without I/O: one queue of exchanges with one rule of
// waiting (each exchange's Patience), the status poll beside it, whether the
// unit answers, and what is known of it. Fed the decoded replies, 100 ms
// ticks and the changes of unit, it hands out the requests to send. The
// windows drive it through a small Qt adapter, the command line from its
// own loop, the tests from byte vectors.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "protocol/Exchange.h"
#include "protocol/Outcome.h"
#include "protocol/SettingsSession.h"
#include "settings/DeviceSettings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vms::protocol
{

// What is known of one item of the unit in use.
enum class Known : std::uint8_t {
    Unknown,   // never read, or a read or write of it failed
    Read,      // read from the unit (or read back other than written)
    Sent,      // written, with no word from the unit that it took
    Confirmed, // written, and acknowledged or read back equal
};

// The unit's values as far as they are known, item by item.
class UnitKnowledge
{
public:
    Known state(settings::Item item) const;
    bool known(settings::Item item) const { return state(item) != Known::Unknown; }
    // Meaningful for an item whose state is not Unknown.
    const settings::DeviceSettings& values() const { return m_values; }
    const std::optional<std::u16string>& firmware() const { return m_firmware; }
    // The memory of the last read of all of it, until anything may have
    // changed it.
    const std::optional<MemoryRead::Image>& memory() const { return m_memory; }

    // Takes what a settings session learnt; returns the items whose
    // knowledge changed.
    std::vector<settings::Item> learn(const SettingsSession& session);
    void learnFirmware(std::u16string text) { m_firmware = std::move(text); }
    void learnMemory(const MemoryRead::Image& image) { m_memory = image; }
    void forgetMemory() { m_memory.reset(); }
    void forget();

private:
    std::map<settings::Item, Known> m_states;
    settings::DeviceSettings m_values;
    std::optional<std::u16string> m_firmware;
    std::optional<MemoryRead::Image> m_memory;
};

class UnitSession
{
public:
    using Ticket = std::uint64_t;

    enum class Presence {
        None,         // no unit in use
        Present,      // in use and answering
        NoAccess,     // there, but the user may not open it
        NotAnswering, // requests went out for two seconds with no reply
    };

    // Why queued exchanges ended Lost.
    enum class Loss { Unplugged, UnitChanged };

    struct Events {
        // The exchange of `ticket` took a reply (progress, values).
        std::function<void(Ticket)> progressed;
        std::function<void(Ticket, Outcome)> ended;
        // Knowledge of these items changed; all of it when the unit changed.
        std::function<void(const std::vector<settings::Item>&)> learnt;
        // Another unit than the last one is in use: all knowledge is gone.
        std::function<void()> unitChanged;
        std::function<void(const link::StatusReport&)> status;
        std::function<void(Presence)> presence;
    };

    UnitSession() = default;
    explicit UnitSession(Events events) : m_events(std::move(events)) {}
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    void setEvents(Events events) { m_events = std::move(events); }

    // What tells units apart: a serial, wherever the unit is plugged; a
    // unit without one is surely the same only on the same interface, never
    // away in between.
    struct UnitId {
        std::string serial;
        std::string path;
    };

    // The unit now in use; none when both are empty. Another unit than the
    // last one drops what is known. Pulled out, the queue ends Lost
    // (Unplugged).
    void unitInUse(const UnitId& id, bool access = true);
    // A unit known by its serial alone.
    void unitInUse(const std::string& serial, bool access = true)
    {
        unitInUse(UnitId{serial, {}}, access);
    }
    void unitGone();
    Presence presence() const { return m_presence; }

    // Queue an exchange; it starts once those before it have ended. The
    // borrowed form needs the exchange to outlive its end; the shared one
    // lets the caller read its results after it.
    Ticket submit(std::shared_ptr<Exchange> exchange);
    Ticket submit(Exchange& exchange);
    Ticket read(std::vector<settings::Item> items);
    Ticket readAll();
    Ticket write(const settings::DeviceSettings& target, std::vector<settings::Item> items,
                 bool verify = true);
    Ticket readMemory();
    // A request no reply settles (a relay toggle, a test SMS): goes out at
    // once, beside the queue.
    void send(const link::Request& request);

    // The exchange of a ticket still queued or running, else null.
    Exchange* exchange(Ticket ticket) const;
    SettingsSession* settings(Ticket ticket) const;
    const MemoryRead* memory(Ticket ticket) const;
    // Stops an exchange: it ends Cancelled, as one of the queue never started.
    void cancel(Ticket ticket);
    bool busy() const { return !m_queue.empty(); }
    std::size_t queued() const { return m_queue.size(); }

    // A status request on every tick.
    void setPolling(bool on) { m_polling = on; }
    bool polling() const { return m_polling; }

    std::optional<link::Request> takeRequest();
    void onReply(const link::Reply& reply);
    void onTick();
    // Ctrl+C: each exchange stops as gently as it must.
    void interrupt();

    const UnitKnowledge& knowledge() const { return m_knowledge; }
    std::optional<Loss> lastLoss() const { return m_lastLoss; }

private:
    enum class Kind { Other, Settings, Memory, Restore };
    struct Job {
        Ticket ticket = 0;
        Kind kind = Kind::Other;
        std::shared_ptr<Exchange> owned;
        Exchange* exchange = nullptr;
    };

    Ticket enqueue(Job job);
    static Kind kindOf(Exchange& exchange);
    void afterEvent();
    void learnFrom(const Job& job);
    void endHead();
    void loseAll(Loss loss);
    void setPresence(Presence presence);
    bool deviceThere() const;

    Events m_events;
    std::deque<Job> m_queue;
    std::deque<link::Request> m_raw;
    Ticket m_next = 1;
    std::optional<UnitId> m_last; // the last unit in use, kept while it is away
    bool m_inUse = false;
    bool m_access = true;
    Presence m_presence = Presence::None;
    std::optional<Loss> m_lastLoss;
    bool m_polling = false;
    bool m_pollDue = false;
    // Ticks since a request went out with no reply of any kind after it.
    int m_silentTicks = 0;
    bool m_awaitingAny = false;
    UnitKnowledge m_knowledge;
    std::size_t m_headDone = 0;
};

} // namespace vms::protocol
