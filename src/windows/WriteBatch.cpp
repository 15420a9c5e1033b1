#include "windows/WriteBatch.h"

#include "windows/DevReader.h"
#include "windows/Forms.h"
#include "windows/SettingNames.h"

#include "protocol/SettingsSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QTime>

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
                      const std::function<QString(vms::settings::Item)>& name, bool readBack)
{
    Session session = Session::write(target, items, readBack);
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
            unconfirmed = name(result.item);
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
            break;
        }
    }
    return batchStoppedText(session.outcome() == vms::protocol::Outcome::Lost, written, unconfirmed,
                            notSent);
}

QString writeGroup(const vms::settings::DeviceSettings& target, vms::settings::Group group)
{
    return runWriteBatch(
        target, {{group, 0}}, [](vms::settings::Item, bool) {}, shownItemName, true);
}

QLabel* makeWriteNote(QWidget* window)
{
    auto* note = new QLabel(window);
    note->setObjectName(QStringLiteral("lbWriteNote"));
    note->setTextFormat(Qt::PlainText);
    // It told of the last unit's write.
    if (MainForm != nullptr)
        QObject::connect(MainForm, &TMainForm::unitChanged, note, &QLabel::clear);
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
