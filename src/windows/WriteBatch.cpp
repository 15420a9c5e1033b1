/*
 * Writes settings items to a unit through a SessionLink and turns how the write ended into one
 * message for the user. runWriteBatch submits a SettingsSession and, on each progress signal for
 * its ticket and each `sent` signal, reports the items reached in list order. When the session
 * ends, it drops those connections, reports what is left and hands batchMessage's text and the
 * outcome to `done`. writeGroup and writeGroupFrom write a whole group with read-back, and
 * batchStoppedText words a batch that stopped early.
 */
#include "windows/WriteBatch.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/SessionLink.h"
#include "windows/SettingNames.h"

#include "protocol/SettingsSession.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QTime>

#include <memory>

namespace vms::windows
{

namespace
{

using Session = vms::protocol::SettingsSession;
using State = Session::ItemState;

// The one message for a batch that ended, or an empty text when all held.
QString batchMessage(const Session& session, bool readBack,
                     const std::function<QString(vms::settings::Item)>& name)
{
    // On a finished session only a Mismatch counts as not kept; every other state goes under
    // "written". For example, A Verified and B Mismatch give "…: B.\nUpisano: A."
    const auto& results = session.results();
    QStringList kept;
    QStringList notKept;
    for (const auto& result : results)
        (result.state == State::Mismatch ? notKept : kept) << name(result.item);
    if (session.outcome() == vms::protocol::Outcome::Done) {
        if (notKept.isEmpty())
            return {};
        return QCoreApplication::translate(
                   "Controls", "Uređaj nije zadržao upisanu vrednost: %1.\nUpisano: %2.")
            .arg(notKept.join(QStringLiteral(", ")),
                 kept.isEmpty() ? QCoreApplication::translate("Controls", "ništa")
                                : kept.join(QStringLiteral(", ")));
    }
    // The session did not finish. Each item is sorted as written, unconfirmed or not sent. Only
    // the last unconfirmed item is kept, because it is assigned, not appended.
    const std::optional<vms::settings::Item> inFlight = session.inFlight();
    QStringList written;
    QStringList notSent;
    QString unconfirmed;
    for (const auto& result : results) {
        switch (result.state) {
        case State::Written:
            // Read back, it is confirmed only once the read-back came.
            if (readBack && inFlight == result.item)
                unconfirmed = name(result.item);
            else
                written << name(result.item);
            break;
        case State::Verified:
            written << name(result.item);
            break;
        case State::Mismatch:
        case State::Failed:
            unconfirmed = name(result.item);
            break;
        case State::Pending:
            if (inFlight == result.item)
                unconfirmed = name(result.item);
            else
                notSent << name(result.item);
            break;
        case State::NotWritable:
        case State::Read:
            break;
        }
    }
    // Lost picks the "unit not present" headline; any other unfinished outcome picks "no answer".
    return batchStoppedText(session.outcome() == vms::protocol::Outcome::Lost, written, unconfirmed,
                            notSent);
}

} // namespace

void runWriteBatch(SessionLink& link, QObject* context, const vms::settings::DeviceSettings& target,
                   const std::vector<vms::settings::Item>& items,
                   std::function<void(vms::settings::Item, bool sent)> reached,
                   std::function<QString(vms::settings::Item)> name, bool readBack,
                   std::function<void(const QString&, vms::protocol::Outcome)> done)
{
    auto session = std::make_shared<Session>(Session::write(target, items, readBack));
    // Shared by every copy of showReached, so each result is reported exactly once across the
    // progress, sent and end callbacks.
    auto shown = std::make_shared<std::size_t>(0);
    // Items are reached in order; the one in flight holds back those after it.
    auto showReached = [session, shown, reached = std::move(reached)] {
        const auto& results = session->results();
        const std::optional<vms::settings::Item> inFlight = session->inFlight();
        // For example, [X NotWritable, Y Written, Z Pending and in flight, W Pending] reports X as
        // not sent, then Y and Z as sent. It stops after Z, leaving *shown at 3, and W waits for a
        // later call.
        while (*shown < results.size()) {
            const auto& result = results[*shown];
            const bool isInFlight = inFlight == result.item;
            if (result.state == State::Pending && !isInFlight)
                break;
            reached(result.item, result.state != State::NotWritable);
            ++*shown;
            if (isInFlight)
                break;
        }
    };
    // The ticket filters progress signals to this session; every `sent` signal triggers a check,
    // whatever its source.
    const SessionLink::Ticket ticket = link.submit(session);
    const QMetaObject::Connection progress = QObject::connect(
        &link, &SessionLink::progressed, context, [ticket, showReached](SessionLink::Ticket t) {
            if (t == ticket)
                showReached();
        });
    const QMetaObject::Connection out =
        QObject::connect(&link, &SessionLink::sent, context, showReached);
    // The connections are dropped first so no later signal reaches showReached. The last call then
    // reports whatever results the ending left, before `done` gets the message.
    link.whenEnded(ticket, context,
                   [session, showReached, progress, out, readBack, name = std::move(name),
                    done = std::move(done)](vms::protocol::Outcome outcome) {
                       QObject::disconnect(progress);
                       QObject::disconnect(out);
                       showReached();
                       done(batchMessage(*session, readBack, name), outcome);
                   });
}

void writeGroup(SessionLink& link, QObject* context, const vms::settings::DeviceSettings& target,
                vms::settings::Group group, std::function<void(const QString&)> done)
{
    // One item for the whole group, with read-back on. Per-item progress is ignored and only the
    // message is passed on.
    runWriteBatch(
        link, context, target, {{group, 0}}, [](vms::settings::Item, bool) {}, shownItemName, true,
        [done = std::move(done)](const QString& message, vms::protocol::Outcome) {
            done(message);
        });
}

void writeGroupFrom(SessionLink& link, QWidget* window, QLabel* note,
                    std::initializer_list<QWidget*> buttons,
                    const vms::settings::DeviceSettings& target, vms::settings::Group group)
{
    note->clear();
    // Held by the callback's copy, so the controls stay busy until the write ends and the callback
    // is released.
    auto busy = std::make_shared<BusyControls>(buttons);
    writeGroup(link, window, target, group, [window, note, busy](const QString& failed) {
        // An empty message means every item held.
        if (failed.isEmpty())
            showWriteHeld(note, true);
        else
            dialogs().warning(window, failed);
    });
}

QLabel* makeWriteNote(QWidget* window, SessionLink& unit)
{
    auto* note = new QLabel(window);
    note->setObjectName(QStringLiteral("lbWriteNote"));
    note->setTextFormat(Qt::PlainText);
    // It told of the last unit's write.
    QObject::connect(&unit, &SessionLink::unitChanged, note, &QLabel::clear);
    return note;
}

void showWriteHeld(QLabel* note, bool readBack)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    note->setText(
        readBack ? QCoreApplication::translate("Controls", "Upisano i provereno u %1.").arg(time)
                 : QCoreApplication::translate("Controls", "Upisano i potvrđeno u %1.").arg(time));
}

// The texts keep the context "Controls", where they were first translated.
QString batchStoppedText(bool unitGone, const QStringList& written, const QString& unconfirmed,
                         const QStringList& notSent)
{
    // The headline comes first, then the written items, or "ništa" when none. The unconfirmed and
    // not-sent lines are added only when they have content.
    QString text = unitGone ? QCoreApplication::translate("Controls", "Uređaj nije prisutan.")
                            : QCoreApplication::translate("Controls", "Nema odgovora iz uređaja.");
    text += QCoreApplication::translate("Controls", "\nUpisano: %1.")
                .arg(written.isEmpty() ? QCoreApplication::translate("Controls", "ništa")
                                       : written.join(QStringLiteral(", ")));
    if (!unconfirmed.isEmpty())
        text += QCoreApplication::translate("Controls", "\nPoslato, nije potvrđeno: %1.")
                    .arg(unconfirmed);
    if (!notSent.isEmpty())
        text += QCoreApplication::translate("Controls", "\nNije poslato: %1.")
                    .arg(notSent.join(QStringLiteral(", ")));
    return text;
}

} // namespace vms::windows
