#include "windows/WriteBatch.h"

#include "windows/DevReader.h"
#include "windows/Forms.h"

#include "protocol/SettingsSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

namespace vms::windows
{

namespace
{

using Session = vms::protocol::SettingsSession;
using State = Session::ItemState;

bool unitThere()
{
    return MainForm != nullptr && MainForm->CurrentDevice() != nullptr;
}

} // namespace

QString runWriteBatch(const vms::settings::DeviceSettings& target,
                      const std::vector<vms::settings::Item>& items,
                      const std::function<void(vms::settings::Item, bool sent)>& reached,
                      const std::function<QString(vms::settings::Item)>& name)
{
    Session session = Session::write(target, items, false);
    const auto& results = session.results();
    std::size_t shown = 0;
    QEventLoop loop;

    // Items are reached in order; the one in flight holds back those after it.
    auto showReached = [&] {
        const std::optional<vms::settings::Item> inFlight = session.inFlight();
        while (shown < results.size()) {
            const auto& result = results[shown];
            const bool isInFlight = inFlight == result.item;
            if (result.state == State::Pending && !isInFlight)
                break;
            reached(result.item, result.state != State::NotWritable);
            ++shown;
            if (isInFlight)
                break;
        }
    };
    auto pump = [&] {
        if (!session.finished() && !unitThere())
            session.unitLost();
        while (const auto request = session.takeRequest())
            MainForm->SendRequest(*request);
        showReached();
        if (session.finished())
            loop.quit();
    };

    QObject guard;
    if (MainForm != nullptr) {
        QObject::connect(MainForm, &TMainForm::replyDecoded, &guard,
                         [&](const vms::link::Reply& reply) {
                             if (session.finished())
                                 return;
                             session.onReply(reply);
                             // After the reply's handler: the unit may have
                             // gone within it, and the next item must not go out.
                             QMetaObject::invokeMethod(&guard, pump, Qt::QueuedConnection);
                         });
        QObject::connect(MainForm, &TMainForm::ticked, &guard, [&] {
            if (!session.finished() && unitThere())
                session.onTick();
            pump();
        });
        QObject::connect(MainForm, &TMainForm::deviceChanged, &guard, pump);
        // No tick comes any more: nothing would end the wait.
        QObject::connect(MainForm, &QObject::destroyed, &guard, [&] {
            session.unitLost();
            loop.quit();
        });
    }
    pump();
    if (!session.finished())
        loop.exec();
    showReached();

    if (session.outcome() == vms::protocol::Outcome::Done)
        return {};
    const std::optional<vms::settings::Item> inFlight = session.inFlight();
    QStringList written;
    QStringList notSent;
    QString unconfirmed;
    for (const auto& result : results) {
        switch (result.state) {
        case State::Written:
            written << name(result.item);
            break;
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
            break;
        case State::Read:
        case State::Verified:
        case State::Mismatch:
            // Not in a batch: nothing is read back.
            break;
        }
    }
    return batchStoppedText(session.outcome() == vms::protocol::Outcome::Lost, written, unconfirmed,
                            notSent);
}

// The texts keep the context "Controls", where they were first translated.
QString batchStoppedText(bool unitGone, const QStringList& written, const QString& unconfirmed,
                         const QStringList& notSent)
{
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
