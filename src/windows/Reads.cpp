/*
 * Runs the reads that windows start from a button, through the unit session. SingleRead sends one
 * item and ChainRun submits a chained read; each rests its controls with a BusyControls and learns
 * of the end of its ticket through whenEnded. stoppedWhy turns that end's outcome into the opening
 * of a message, and readCountText builds the count text that follows a partial read.
 */
#include "windows/Reads.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/SessionLink.h"

#include <QCoreApplication>
#include <QWidget>

namespace vms::windows
{

QString stoppedWhy(SessionLink& unit, vms::protocol::Outcome outcome)
{
    // The texts keep the translation context they have always had.
    const char* why = nullptr;
    // Only NoAnswer and Lost give a reason; any other outcome leaves why null, and the empty
    // result tells callers there is nothing to report.
    if (outcome == vms::protocol::Outcome::NoAnswer)
        why = QT_TRANSLATE_NOOP("vms::windows::ReadWatchdog", "Nema odgovora iz uređaja: ");
    else if (outcome == vms::protocol::Outcome::Lost)
        why = unit.session().lastLoss() == vms::protocol::UnitSession::Loss::UnitChanged
                  ? QT_TRANSLATE_NOOP("vms::windows::ReadWatchdog", "Uređaj je promenjen: ")
                  : QT_TRANSLATE_NOOP("vms::windows::ReadWatchdog", "Uređaj je izvučen: ");
    // The texts are only marked where they are written, so they are translated here in the same
    // context, in the language in force now.
    return why != nullptr ? QCoreApplication::translate("vms::windows::ReadWatchdog", why)
                          : QString();
}

SingleRead::SingleRead(SessionLink& unit, QWidget* button, std::function<void()> notRead)
    // A child of the window, not of the button: it lets go of the button
    // while the button is whole.
    : QObject(button->window()), m_unit(unit), m_button(button), m_notRead(std::move(notRead))
{
}

SingleRead::~SingleRead() = default;

void SingleRead::ask(vms::settings::Item item)
{
    if (!m_unit.canSend())
        return;
    const std::uint64_t ticket = m_unit.read({item});
    // A second ask while one waits takes over the ticket, so only the newest read's end brings the
    // button back.
    m_ticket = ticket;
    // The busy controls are made once; an ask that overlaps another keeps the ones already made.
    if (!m_busy)
        m_busy = std::make_unique<BusyControls>(std::initializer_list<QWidget*>{m_button});
    m_unit.whenEnded(ticket, this, [this, ticket](vms::protocol::Outcome outcome) {
        if (m_ticket == ticket) {
            m_ticket = 0;
            m_busy.reset();
        }
        // This runs for every ended read, including one that was taken over, so each read that
        // stopped short still shows its message.
        const QString why = stoppedWhy(m_unit, outcome);
        if (why.isEmpty())
            return;
        if (m_notRead)
            m_notRead();
        dialogs().warning(m_button->window(),
                          why + QCoreApplication::translate("vms::windows::SingleRead",
                                                            "podešavanja nisu pročitana."));
    });
}

void SingleRead::end()
{
    m_busy.reset();
}

ChainRun::ChainRun(SessionLink& unit, QObject* parent) : QObject(parent), m_unit(unit) {}

ChainRun::~ChainRun() = default;

bool ChainRun::start(std::shared_ptr<vms::protocol::ChainedRead> read,
                     std::initializer_list<QWidget*> controls, Ended ended)
{
    // Only one chain runs at a time; a refused start leaves the running read and its ticket
    // untouched.
    if (m_read || !m_unit.canSend())
        return false;
    m_read = read;
    const std::uint64_t ticket = m_unit.submit(read);
    m_ticket = ticket;
    m_unit.whenEnded(
        ticket, this,
        [this, ticket, read, ended = std::move(ended)](vms::protocol::Outcome outcome) {
            // An end whose ticket is no longer the current one is ignored.
            if (m_ticket != ticket)
                return;
            m_ticket = 0;
            m_read.reset();
            m_busy.reset();
            // read->next() is the index of the first record not read; for example, 6 records with
            // 3 read give 3.
            ended(read->next(), stoppedWhy(m_unit, outcome));
        });
    // The first request goes out now, so that the unit answers while the
    // window sets its buttons and gauge; its end is told later, from the
    // event loop, once all this is done.
    m_unit.resume();
    // Ends are told later, from the event loop, so m_busy is set before the end handler can reset
    // it.
    m_busy = std::make_unique<BusyControls>(controls);
    return true;
}

void ChainRun::cancel()
{
    // With no chain running there is no ticket, so nothing is cancelled.
    if (m_ticket != 0)
        m_unit.cancel(m_ticket);
}

QString readCountText(int done, int total, const QString& one, const QString& few,
                      const QString& many)
{
    // For example, total 22 gives last 2 and lastTwo 22, so few; 12 gives lastTwo 12, so many; 21
    // gives one, and 11 gives many.
    const int last = total % 10;
    const int lastTwo = total % 100;
    const QString& noun = (last == 1 && lastTwo != 11)                                 ? one
                          : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few
                                                                                       : many;
    return QCoreApplication::translate("ReadWatchdog", "pročitano %1 od %2 %3")
        .arg(done)
        .arg(total)
        .arg(noun);
}

} // namespace vms::windows
