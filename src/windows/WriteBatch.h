#pragma once

#include "protocol/Outcome.h"
#include "settings/DeviceSettings.h"

#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QWidget;

#include <functional>
#include <initializer_list>
#include <vector>

namespace vms::windows
{

class SessionLink;

// A batch of writes from one button: the six GSM numbers, a block of SMS
// texts, one group's fields. The unit session sends them one after the
// other, each waited for as every exchange waits, and stops at the first the
// unit does not confirm or when the unit goes.
//
// `reached` is called for each item as the batch comes to it, with `sent`
// false for an empty SMS text, which is never sent; `name` gives an item's
// name as shown. With `readBack` each item is read back after it is sent,
// for the writes the unit does not acknowledge: silence is no success.
// `done` gets the one message for a batch that stopped or a value the unit
// did not keep, or an empty text when every item held, and how the batch
// ended; nothing is called once `context` is gone.
void runWriteBatch(SessionLink& link, QObject* context, const vms::settings::DeviceSettings& target,
                   const std::vector<vms::settings::Item>& items,
                   std::function<void(vms::settings::Item, bool sent)> reached,
                   std::function<QString(vms::settings::Item)> name, bool readBack,
                   std::function<void(const QString&, vms::protocol::Outcome)> done);

// One group written from its window's fields and read back.
void writeGroup(SessionLink& link, QObject* context, const vms::settings::DeviceSettings& target,
                vms::settings::Group group, std::function<void(const QString&)> done);

// The same from a window: `buttons` rest while it runs; a write that held
// leaves the quiet line `note`, one that did not a warning.
void writeGroupFrom(SessionLink& link, QWidget* window, QLabel* note,
                    std::initializer_list<QWidget*> buttons,
                    const vms::settings::DeviceSettings& target, vms::settings::Group group);

// The quiet line under a window's buttons that tells a write held, with
// its time: no box to click away when all went well.
QLabel* makeWriteNote(QWidget* window, SessionLink& unit);
void showWriteHeld(QLabel* note, bool readBack);

// The message for a batch that stopped: what the unit confirmed, the item it
// did not confirm, and what was not sent.
QString batchStoppedText(bool unitGone, const QStringList& written, const QString& unconfirmed,
                         const QStringList& notSent);

} // namespace vms::windows
