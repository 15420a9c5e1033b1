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
#include <vector>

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

    vms::protocol::UnitSession& session() { return m_session; }
    const vms::protocol::UnitKnowledge& knowledge() const { return m_session.knowledge(); }

    // Fed by the owner of the line.
    void reply(const vms::link::Reply& reply);
    void tick();
    void unitInUse(const std::string& key, bool access);
    void unitGone();
    void setPolling(bool on) { m_session.setPolling(on); }

    Ticket read(std::vector<vms::settings::Item> items);
    Ticket write(const vms::settings::DeviceSettings& target,
                 std::vector<vms::settings::Item> items, bool verify);
    Ticket readMemory();
    Ticket submit(std::shared_ptr<vms::protocol::Exchange> exchange);
    void send(const vms::link::Request& request);
    void cancel(Ticket ticket);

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
    void unitChanged();
    void presenceChanged(vms::protocol::UnitSession::Presence presence);

private:
    // Sends what the session hands out; never re-entered.
    void pump();

    vms::protocol::UnitSession m_session;
    std::function<void(const vms::link::Request&)> m_write;
    bool m_pumping = false;
    int m_endsToTell = 0;
};

} // namespace vms::windows
