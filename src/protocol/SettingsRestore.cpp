/*
 * Runs a phase machine, Reading, then optionally Confirming, then Writing, then Ended. Each call
 * is forwarded to the current phase's session, and then advance checks whether that session has
 * finished and moves to the next phase. m_read and m_write are created when their phase begins.
 * current returns the session for the phase, or nullptr while confirming or ended, and every
 * forwarder relies on that.
 */
#include "protocol/SettingsRestore.h"

#include <utility>

namespace vms::protocol
{

SettingsRestore::SettingsRestore(const settings::DeviceSettings& wanted, Options options)
    : m_wanted(wanted), m_options(options)
{
    // Without a read the constructor goes straight to Writing with every item, and m_differences
    // stays empty.
    if (m_options.readFirst) {
        m_read = SettingsSession::readAll();
        return;
    }
    m_items = settings::allItems();
    startWrite();
}

SettingsSession* SettingsRestore::current()
{
    switch (m_phase) {
    case Phase::Reading:
        // This is safe to dereference because the phase is Reading only when the constructor has
        // created m_read.
        return &*m_read;
    case Phase::Writing:
        return &*m_write;
    case Phase::Confirming:
    case Phase::Ended:
        break;
    }
    return nullptr;
}

std::optional<link::Request> SettingsRestore::takeRequest()
{
    SettingsSession* session = current();
    if (session == nullptr)
        return std::nullopt;
    std::optional<link::Request> request = session->takeRequest();
    // A write without acknowledgement may end the session as it is handed out.
    advance();
    return request;
}

void SettingsRestore::onReply(const link::Reply& reply)
{
    if (SettingsSession* session = current()) {
        session->onReply(reply);
        advance();
    }
}

void SettingsRestore::onTick()
{
    if (SettingsSession* session = current()) {
        session->onTick();
        advance();
    }
}

void SettingsRestore::interrupt()
{
    if (SettingsSession* session = current()) {
        session->interrupt();
        advance();
    } else if (m_phase == Phase::Confirming) {
        // Nothing has been sent while confirming, so an interrupt cancels outright.
        cancel();
    }
}

void SettingsRestore::unitLost()
{
    if (SettingsSession* session = current()) {
        session->unitLost();
        advance();
    } else if (m_phase == Phase::Confirming) {
        m_phase = Phase::Ended;
        m_outcome = Outcome::Lost;
    }
}

void SettingsRestore::cancel()
{
    if (SettingsSession* session = current()) {
        session->cancel();
        advance();
    } else if (m_phase == Phase::Confirming) {
        m_phase = Phase::Ended;
        m_outcome = Outcome::Cancelled;
    }
}

void SettingsRestore::proceed()
{
    // Outside Confirming this does nothing, so a second call cannot start the write again.
    if (m_phase == Phase::Confirming)
        startWrite();
}

void SettingsRestore::startWrite()
{
    m_write = SettingsSession::write(m_wanted, m_items, m_options.verify);
    m_phase = Phase::Writing;
    // A write with no steps starts Done, so the phase can reach Ended inside this call.
    advance();
}

void SettingsRestore::advance()
{
    if (m_phase == Phase::Reading && m_read->finished()) {
        // When the read fails, its outcome becomes the restore's outcome and nothing is written.
        if (m_read->outcome() != Outcome::Done) {
            m_phase = Phase::Ended;
            m_outcome = m_read->outcome();
            return;
        }
        m_differences = settings::compare(m_read->unit(), m_wanted);
        // With `all` set, every item is written even if it already matches; otherwise only the
        // differing items are.
        m_items = m_options.all ? settings::allItems() : settings::itemsToWrite(m_differences);
        // A dry run ends Done with m_differences and m_items showing what would have been written.
        if (m_options.dryRun) {
            m_phase = Phase::Ended;
            m_outcome = Outcome::Done;
            return;
        }
        // Nothing to ask about when nothing would be written.
        if (m_options.confirm && !m_items.empty())
            m_phase = Phase::Confirming;
        else
            startWrite();
        return;
    }
    if (m_phase == Phase::Writing && m_write->finished()) {
        m_phase = Phase::Ended;
        m_outcome = m_write->outcome();
    }
}

std::size_t SettingsRestore::exchangesDone() const
{
    return (m_read ? m_read->exchangesDone() : 0) + (m_write ? m_write->exchangesDone() : 0);
}

std::size_t SettingsRestore::exchangesTotal() const
{
    // Once writing, the read counts at its done steps. For example, 40 read steps and 6 write
    // steps give a total of 46, and done rises from 40 to 46.
    if (m_write)
        return (m_read ? m_read->exchangesDone() : 0) + m_write->exchangesTotal();
    return m_read ? m_read->exchangesTotal() : 0;
}

} // namespace vms::protocol
