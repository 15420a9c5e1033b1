#include "windows/SessionLink.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace vms::windows
{

SessionLink::SessionLink(std::function<void(const vms::link::Request&)> write, QObject* parent)
    : QObject(parent), m_write(std::move(write))
{
    vms::protocol::UnitSession::Events events;
    events.progressed = [this](Ticket ticket) { emit progressed(ticket); };
    // Told once the tick or reply that ended it is over: a message shown
    // then must not hold up the timer or the replies behind it.
    events.ended = [this](Ticket ticket, Outcome outcome) {
        ++m_endsToTell;
        QMetaObject::invokeMethod(
            this,
            [this, ticket, outcome] {
                --m_endsToTell;
                emit ended(ticket, outcome);
            },
            Qt::QueuedConnection);
    };
    events.learnt = [this](const std::vector<vms::settings::Item>& items) { emit learnt(items); };
    // Told by the main window, in its order after deviceChanged.
    events.unitChanged = [this] { m_unitChanged = true; };
    events.presence = [this](vms::protocol::UnitSession::Presence presence) {
        emit presenceChanged(presence);
    };
    m_session.setEvents(std::move(events));
    connect(this, &SessionLink::statusApplied, this,
            [this](const vms::link::StatusReport& status) { m_lastStatus = status; });
    connect(this, &SessionLink::unitChanged, this, [this] { m_lastStatus.reset(); });
}

void SessionLink::pump()
{
    // While the devices are handed back and opened anew (replies of the old
    // handle still come then) nothing can go out: what the session has to
    // send waits for the unit it holds then. Without a unit the session ends
    // its exchanges itself.
    using Presence = vms::protocol::UnitSession::Presence;
    const Presence presence = m_session.presence();
    const bool swapping = (presence == Presence::Present || presence == Presence::NotAnswering) &&
                          m_host.unitThere && !m_host.unitThere();
    if (m_pumping || swapping)
        return;
    m_pumping = true;
    bool any = false;
    while (const auto request = m_session.takeRequest()) {
        m_write(*request);
        any = true;
    }
    m_pumping = false;
    if (any)
        emit sent();
}

void SessionLink::reply(const vms::link::Reply& reply)
{
    m_session.onReply(reply);
}

void SessionLink::tick()
{
    m_session.onTick();
    pump();
}

void SessionLink::unitInUse(const vms::protocol::UnitSession::UnitId& id, bool access)
{
    m_session.unitInUse(id, access);
    pump();
}

void SessionLink::unitGone()
{
    m_session.unitGone();
}

SessionLink::Ticket SessionLink::read(std::vector<vms::settings::Item> items)
{
    const Ticket ticket = m_session.read(std::move(items));
    pump();
    return ticket;
}

SessionLink::Ticket SessionLink::write(const vms::settings::DeviceSettings& target,
                                       std::vector<vms::settings::Item> items, bool verify)
{
    const Ticket ticket = m_session.write(target, std::move(items), verify);
    // Sent once the caller knows the ticket: pumping may end it at once.
    QMetaObject::invokeMethod(this, &SessionLink::pump, Qt::QueuedConnection);
    return ticket;
}

SessionLink::Ticket SessionLink::readMemory()
{
    const Ticket ticket = m_session.readMemory();
    pump();
    return ticket;
}

SessionLink::Ticket SessionLink::submit(std::shared_ptr<vms::protocol::Exchange> exchange)
{
    const Ticket ticket = m_session.submit(std::move(exchange));
    QMetaObject::invokeMethod(this, &SessionLink::pump, Qt::QueuedConnection);
    return ticket;
}

void SessionLink::send(const vms::link::Request& request)
{
    m_session.send(request);
    pump();
}

void SessionLink::cancel(Ticket ticket)
{
    m_session.cancel(ticket);
    pump();
}

void SessionLink::whenEnded(Ticket ticket, QObject* context, std::function<void(Outcome)> done)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &SessionLink::ended, context,
                          [ticket, connection, done = std::move(done)](Ticket t, Outcome o) {
                              if (t != ticket)
                                  return;
                              QObject::disconnect(*connection);
                              done(o);
                          });
}

} // namespace vms::windows
