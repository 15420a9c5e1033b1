#pragma once

// The windows' side of the unit session: feeds it the main window's replies,
// ticks and changes of unit, sends what it hands out, and tells the windows
// by signals how their exchanges went and what became known.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "protocol/UnitSession.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vms::hid
{
class THidDevice;
}

namespace vms::windows
{

class SessionLink : public QObject
{
    Q_OBJECT
public:
    using Ticket = vms::protocol::UnitSession::Ticket;
    using Outcome = vms::protocol::Outcome;

    // `write` puts one request on the line to the unit in use.
    explicit SessionLink(std::function<void(const vms::link::Request&)> write,
                         QObject* parent = nullptr);

    // What the owner of the line tells of the unit in use.
    struct Host {
        std::function<bool()> canSend;   // a unit in use, not held by a settings-file action
        std::function<bool()> unitThere; // a unit in use, held or not
        std::function<void(bool)> hold;  // others send nothing while held
        std::function<std::u16string()> serial;
        // The device in use, held or not; null with none.
        std::function<vms::hid::THidDevice*()> device;
    };
    void setHost(Host host) { m_host = std::move(host); }
    bool canSend() const { return m_host.canSend && m_host.canSend(); }
    bool unitThere() const { return m_host.unitThere && m_host.unitThere(); }
    void hold(bool held)
    {
        if (m_host.hold)
            m_host.hold(held);
    }
    vms::hid::THidDevice* deviceInUse() const { return m_host.device ? m_host.device() : nullptr; }
    std::u16string serialInUse() const
    {
        return m_host.serial ? m_host.serial() : std::u16string();
    }
    // The last status of the unit, if one came.
    const std::optional<vms::link::StatusReport>& lastStatus() const { return m_lastStatus; }

    vms::protocol::UnitSession& session() { return m_session; }
    const vms::protocol::UnitKnowledge& knowledge() const { return m_session.knowledge(); }

    // Fed by the owner of the line. A reply is taken in, then told to every
    // window; once all have handled it, replyHandled() sends what it led to.
    void reply(const vms::link::Reply& reply);
    void replyHandled() { pump(); }
    void tick();
    void unitInUse(const vms::protocol::UnitSession::UnitId& id, bool access);
    // Whether the session found another unit than the last one since asked
    // last; the owner of the line tells the windows once the change is in.
    bool takeUnitChange() { return std::exchange(m_unitChanged, false); }
    void unitGone();
    void setPolling(bool on) { m_session.setPolling(on); }

    Ticket read(std::vector<vms::settings::Item> items);
    Ticket write(const vms::settings::DeviceSettings& target,
                 std::vector<vms::settings::Item> items, bool verify);
    Ticket readMemory();
    Ticket submit(std::shared_ptr<vms::protocol::Exchange> exchange);
    void send(const vms::link::Request& request);
    void cancel(Ticket ticket);
    // An exchange moved on outside a reply or a tick (a question answered):
    // what it asks for now goes out.
    void resume() { pump(); }

    // An exchange is queued or running, or its end not yet told.
    bool busy() const { return m_session.busy() || m_endsToTell > 0; }

    // Runs `done` with the outcome once the exchange of `ticket` has ended,
    // unless `context` is gone by then.
    void whenEnded(Ticket ticket, QObject* context, std::function<void(Outcome)> done);

signals:
    // Requests went out: an exchange may have one in flight now.
    void sent();
    void progressed(vms::windows::SessionLink::Ticket ticket);
    void ended(vms::windows::SessionLink::Ticket ticket, vms::protocol::Outcome outcome);
    void learnt(const std::vector<vms::settings::Item>& items);

    // The main window's news, for the windows that listen.
    // Every decoded reply.
    void replyDecoded(const vms::link::Reply& reply);
    // Every 100 ms tick, after polling.
    void ticked();
    // The set of devices changed: the device in use is about to be handed back.
    void deviceChanging();
    // The devices have been opened anew; the unit in use is the one found now.
    void deviceChanged();
    // A status report reached the dashboard.
    void statusApplied(const vms::link::StatusReport& status);
    // Whether the values from the status are fresh.
    void valuesFresh(bool fresh);
    // Another unit (or file) than the last one in use has come into use.
    void unitChanged();
    void presenceChanged(vms::protocol::UnitSession::Presence presence);

private:
    // Sends what the session hands out; never re-entered.
    void pump();

    vms::protocol::UnitSession m_session;
    std::function<void(const vms::link::Request&)> m_write;
    Host m_host;
    std::optional<vms::link::StatusReport> m_lastStatus;
    bool m_pumping = false;
    int m_endsToTell = 0;
    bool m_unitChanged = false;
};

} // namespace vms::windows
