/*
 * A session is a list of steps, each tied to a slot in m_results, and m_current walks through the
 * list one step at a time. takeRequest hands out the current step's request and starts its wait.
 * onReply asks take whether a reply answers that step; on a match it records the item's state, and
 * complete moves on. onTick decides when to give up. readAll, read and write build the step lists,
 * with plan doing it for writes. m_unit holds what the unit reported; for a write it starts as a
 * copy of the target.
 */
#include "protocol/SettingsSession.h"

#include "link/Requests.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <variant>

namespace vms::protocol
{

using namespace settings;

namespace
{

// Groups with one item per entry accept indices below their entry count, for example 0 to 3 for
// four entries; other groups accept only index 0.
bool validItem(Item item)
{
    const GroupInfo& group = groupInfo(item.group);
    return group.itemPerEntry ? item.index < group.entries : item.index == 0;
}

} // namespace

SettingsSession SettingsSession::readAll()
{
    SettingsSession session;
    // The Firmware step's result index is never used: Firmware steps do not touch m_results.
    session.m_steps.push_back({Action::Firmware, Item{}, 0});
    for (const Item item : allItems()) {
        session.m_steps.push_back({Action::Read, item, session.m_results.size()});
        session.m_results.push_back({item, ItemState::Pending});
    }
    return session;
}

SettingsSession SettingsSession::read(std::vector<Item> items)
{
    SettingsSession session;
    // Invalid items are dropped, and if none are left the session starts out Done.
    std::erase_if(items, [](Item item) { return !validItem(item); });
    for (const Item item : items) {
        session.m_steps.push_back({Action::Read, item, session.m_results.size()});
        session.m_results.push_back({item, ItemState::Pending});
    }
    if (session.m_steps.empty())
        session.m_outcome = Outcome::Done;
    return session;
}

SettingsSession SettingsSession::write(const DeviceSettings& target, std::vector<Item> items,
                                       bool verify)
{
    SettingsSession session;
    session.m_writing = true;
    session.m_verify = verify;
    session.m_target = target;
    // Starting from the target means items that are not read back keep the file's values in
    // m_unit.
    session.m_unit = target;
    std::erase_if(items, [](Item item) { return !validItem(item); });
    // Sorting and then removing duplicates means each item is written only once.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    session.plan(items);
    return session;
}

void SettingsSession::plan(const std::vector<Item>& items)
{
    for (const Item item : items) {
        const std::size_t result = m_results.size();
        const GroupInfo& group = groupInfo(item.group);
        // An empty text is never sent (the unit would keep its own anyway).
        const Setting& first = settingsOf(item.group).front();
        // An item whose empty text would not be sent is marked NotWritable and gets no steps.
        if (group.codec.emptyNotSent && first.kind == Kind::Text &&
            std::get<std::u16string>(first.access.get(m_target, item.index)).empty()) {
            m_results.push_back({item, ItemState::NotWritable});
            continue;
        }
        m_results.push_back({item, ItemState::Pending});
        // With verify, each item gets Write, an optional Barrier and then ReadBack, and all of
        // them share one result slot.
        m_steps.push_back({Action::Write, item, result});
        if (!m_verify)
            continue;
        // Status replies carry no request identity and the main window polls
        // on: one sent before "SD" may come after it. The "GO" reply comes
        // after every reply to what was sent before it, so a status reply
        // after it shows the unit as it is after the write.
        if (group.codec.barrier)
            m_steps.push_back({Action::Barrier, item, result});
        m_steps.push_back({Action::ReadBack, item, result});
    }
    if (m_steps.empty())
        m_outcome = Outcome::Done;
}

link::Request SettingsSession::requestFor(const Step& step) const
{
    const WireCodec& codec = groupInfo(step.item.group).codec;
    switch (step.action) {
    case Action::Firmware:
        return link::requests::getFirmware();
    case Action::Barrier:
        return link::requests::getRelayPeriod();
    case Action::Read:
    case Action::ReadBack:
        return codec.read(step.item.index);
    case Action::Write:
        return codec.write(m_target, step.item.index);
    }
    return {};
}

bool SettingsSession::acknowledged(const Step& step) const
{
    // A codec that names an acknowledgement kind means the unit answers this write.
    return groupInfo(step.item.group).codec.acknowledgement.has_value();
}

bool SettingsSession::take(const Step& step, const link::Reply& reply)
{
    const WireCodec& codec = groupInfo(step.item.group).codec;
    switch (step.action) {
    case Action::Firmware:
        if (const auto* f = std::get_if<link::FirmwareInfo>(&reply)) {
            m_firmware = f->text;
            return true;
        }
        return false;
    case Action::Barrier:
        return std::holds_alternative<link::RelayPeriod>(reply);
    case Action::Write: {
        // Acknowledgements carry no index: the kind is all there is to match.
        const auto* ack = std::get_if<link::Acknowledgement>(&reply);
        return ack != nullptr && codec.acknowledgement == ack->of;
    }
    case Action::Read:
    case Action::ReadBack:
        break;
    }
    // A value the file cannot hold is never taken as a match for a write.
    switch (codec.take(m_unit, step.item.index, reply)) {
    case WireCodec::Taken::No:
        return false;
    case WireCodec::Taken::Yes:
        m_unsure = false;
        return true;
    case WireCodec::Taken::Unsure:
        // An Unsure value still completes the step, but m_unsure makes the read-back that follows
        // a Mismatch.
        m_unsure = true;
        return true;
    }
    return false;
}

std::optional<link::Request> SettingsSession::takeRequest()
{
    // Only one request may be out at a time, so nothing is handed out while waiting.
    if (finished() || m_patience.waiting() || m_current >= m_steps.size())
        return std::nullopt;
    const Step step = m_steps[m_current];
    link::Request request = requestFor(step);
    if (step.action == Action::Write && !acknowledged(step)) {
        // Nothing comes back to wait for: the read-back tells whether it took.
        m_results[step.result].state = ItemState::Written;
        ++m_done;
        // The step completes before its request is returned, which is why callers check whether
        // the session finished right after takeRequest.
        complete();
        return request;
    }
    m_patience.sent();
    return request;
}

void SettingsSession::onReply(const link::Reply& reply)
{
    // Replies that arrive with nothing in flight are dropped, including replies after a write that
    // is not acknowledged.
    if (finished() || !m_patience.waiting())
        return;
    const Step step = m_steps[m_current];
    // Replies that do not answer the current step, such as status polls, are ignored and the wait
    // continues.
    if (!take(step, reply))
        return;
    ++m_done;
    switch (step.action) {
    case Action::Read:
        m_results[step.result].state = ItemState::Read;
        break;
    case Action::Write:
        m_results[step.result].state = ItemState::Written;
        break;
    case Action::ReadBack: {
        // A read-back is Verified only when the item matches the target and its value was taken
        // with certainty.
        const bool same = sameItem(m_unit, m_target, step.item) && !m_unsure;
        m_results[step.result].state = same ? ItemState::Verified : ItemState::Mismatch;
        break;
    }
    case Action::Firmware:
    case Action::Barrier:
        break;
    }
    complete();
}

void SettingsSession::onTick()
{
    if (finished())
        return;
    // A session that is not finished always has m_current in range: complete finishes as soon as
    // it passes the last step, and an empty plan starts Done.
    const Step& step = m_steps[m_current];
    // A read asks again; a write is sent once, as the read-back tells the rest.
    const Patience::Verdict verdict =
        m_patience.tick(step.action == Action::Write ? 1 : kReadTries);
    if (verdict != Patience::Verdict::GiveUp)
        return;
    if (step.action != Action::Firmware)
        m_results[step.result].state = ItemState::Failed;
    // One step without an answer ends the whole session; the items after it stay Pending.
    finish(Outcome::NoAnswer);
}

void SettingsSession::complete()
{
    const Action action = m_steps[m_current].action;
    m_patience.answered();
    ++m_current;
    if (m_current >= m_steps.size()) {
        finish(Outcome::Done);
        return;
    }
    // An item ends where the next one (or the list after the firmware) begins.
    const Action next = m_steps[m_current].action;
    // For example, after a Write the next step is its Barrier or ReadBack, so the item has not
    // ended yet. After a ReadBack the next Write starts a new item. The last step ends Done even
    // when a stop was requested.
    const bool itemEnded =
        action == Action::Firmware || next == Action::Read || next == Action::Write;
    if (m_stopAfterCurrent && itemEnded)
        finish(Outcome::Cancelled);
}

void SettingsSession::cancel()
{
    if (!finished())
        finish(Outcome::Cancelled);
}

void SettingsSession::stopAfterCurrent()
{
    if (finished())
        return;
    const Action action = m_steps[m_current].action;
    // The item counts as started when its current step was sent or tried before, or when that step
    // is a Barrier or ReadBack that follows an earlier write. Only an item whose write has not
    // gone out can be dropped at once.
    const bool itemStarted = m_patience.waiting() || m_patience.tries() > 0 ||
                             action == Action::Barrier || action == Action::ReadBack;
    if (!itemStarted)
        finish(Outcome::Cancelled);
    else
        m_stopAfterCurrent = true;
}

void SettingsSession::interrupt()
{
    // While writing, the item in flight finishes with its read-back before the session stops; a
    // read stops at once.
    if (m_writing)
        stopAfterCurrent();
    else
        cancel();
}

void SettingsSession::unitLost()
{
    if (!finished())
        finish(Outcome::Lost);
}

void SettingsSession::finish(Outcome outcome)
{
    // Patience is left as it is: every entry point checks finished first.
    m_outcome = outcome;
}

Outcome SettingsSession::outcome() const
{
    return m_outcome;
}

std::size_t SettingsSession::exchangesDone() const
{
    return m_done;
}

std::size_t SettingsSession::exchangesTotal() const
{
    return m_steps.size();
}

const std::vector<SettingsSession::ItemResult>& SettingsSession::results() const
{
    return m_results;
}

std::optional<Item> SettingsSession::inFlight() const
{
    // A write that is not acknowledged never waits, so it never shows as in flight.
    if (!m_patience.waiting() || m_current >= m_steps.size() ||
        m_steps[m_current].action == Action::Firmware)
        return std::nullopt;
    return m_steps[m_current].item;
}

const DeviceSettings& SettingsSession::unit() const
{
    return m_unit;
}

const std::u16string& SettingsSession::firmware() const
{
    return m_firmware;
}

} // namespace vms::protocol
