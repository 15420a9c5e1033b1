#pragma once

// The reads the windows start from a button: one item, or a chain of
// records, through the unit session.

#include "protocol/ChainedRead.h"
#include "protocol/Outcome.h"

#include "settings/DeviceSettings.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vms::windows
{

class BusyControls;
class SessionLink;

// A read of one reply started by a button: the button rests while the read
// waits, and a read that gets no answer ends with one message; the fields
// keep what they showed, as the user may have typed it, unless `notRead`
// is given: it then shows them as not read.
class SingleRead : public QObject
{
    Q_OBJECT
public:
    SingleRead(SessionLink& unit, QWidget* button, std::function<void()> notRead = {});
    ~SingleRead() override;

    // Reads `item` through the unit session, which waits for it as for
    // every exchange; does nothing without a unit.
    void ask(vms::settings::Item item);
    // When the answer has come: the button is back at once.
    void end();

private:
    SessionLink& m_unit;
    QWidget* m_button;
    std::function<void()> m_notRead;
    std::unique_ptr<BusyControls> m_busy;
    std::uint64_t m_ticket = 0; // the session's read running, 0 for none
};

// How long a chained read waits for each record, one try: two seconds.
inline constexpr int kChainTicks = 20;

// Why a read stopped short, as its message starts ("Nema odgovora iz
// uređaja: ", "Uređaj je izvučen: ", "Uređaj je promenjen: "); empty when
// it was done or cancelled. A unit pulled out is not one that stopped
// answering.
QString stoppedWhy(SessionLink& unit, vms::protocol::Outcome outcome);

// A chained read started by a button, run by the unit session: `controls`
// rest while it runs. At its end `ended` gets the index of the first record
// not read and stoppedWhy(). Told after the tick or reply that ended it, so
// a box shown then holds up neither.
class ChainRun : public QObject
{
    Q_OBJECT
public:
    using Ended = std::function<void(std::uint16_t firstNotRead, const QString& why)>;
    ChainRun(SessionLink& unit, QObject* parent);
    ~ChainRun() override;

    // False without a unit to send to, or while a read of this runs.
    bool start(std::shared_ptr<vms::protocol::ChainedRead> read,
               std::initializer_list<QWidget*> controls, Ended ended);
    // The read running; null when none.
    const vms::protocol::ChainedRead* read() const { return m_read.get(); }
    // Still waiting for replies: a reply of the chain now is one it counts.
    bool counting() const { return m_read != nullptr && !m_read->finished(); }
    void cancel();

private:
    SessionLink& m_unit;
    std::shared_ptr<vms::protocol::ChainedRead> m_read;
    std::uint64_t m_ticket = 0;
    std::unique_ptr<BusyControls> m_busy;
};

// "pročitano 3 od 6 brojeva": the noun as Serbian counts it after `total`.
QString readCountText(int done, int total, const QString& one, const QString& few,
                      const QString& many);

} // namespace vms::windows
