/*
 * Runs a read or a write of a unit's settings as a list of steps built up front, handing out one
 * request at a time. readAll() and write() fill m_steps and m_results. takeRequest() sends the
 * step at m_current, onReply() matches the reply through take() and records the item's state, and
 * onTick() counts the wait, then retries or ends the session. complete() moves to the next step
 * and applies a pending stopAfterCurrent(). finish() sets the outcome that every entry point
 * checks first. m_unit collects the values taken from replies, and m_target holds what a write
 * sends.
 */
#include "settings/SettingsSession.h"

#include "link/Requests.h"

#include <algorithm>
#include <variant>

namespace vms::settings
{

namespace
{

// An item is valid when its index lies inside its group's list; groups without a list accept only
// index 0. write() drops every other item, so requestFor() and take() can index the target and
// unit arrays directly.
bool validItem(Item item)
{
    switch (item.group) {
    case Group::GsmNumbers:
        return item.index < link::kGsmNumberCount;
    case Group::Phonebook:
        return item.index < link::kPhonebookSize;
    case Group::SmsTexts:
        return item.index < link::kSmsTextCount;
    default:
        return item.index == 0;
    }
}

// Null when the reply holds another alternative, so every match in take() begins with this kind
// test.
template <typename T> const T* as(const link::Reply& reply)
{
    return std::get_if<T>(&reply);
}

} // namespace

// Firmware goes first with result 0, which is unused for that action. Then comes one Read per
// item. Each step's result is the index its item gets in m_results, taken before the push.
SettingsSession SettingsSession::readAll()
{
    SettingsSession session;
    session.m_steps.push_back({Action::Firmware, Item{}, 0});
    for (const Item item : allItems()) {
        session.m_steps.push_back({Action::Read, item, session.m_results.size()});
        session.m_results.push_back({item, ItemState::Pending});
    }
    return session;
}

// m_unit starts as a copy of the target, so items that are not read back show the target's values.
// After the sort, duplicates sit next to each other, so unique() keeps one of each: two Phonebook
// 3 entries give a single write.
SettingsSession SettingsSession::write(const DeviceSettings& target, std::vector<Item> items,
                                       bool verify)
{
    SettingsSession session;
    session.m_writing = true;
    session.m_verify = verify;
    session.m_target = target;
    session.m_unit = target;
    std::erase_if(items, [](Item item) { return !validItem(item); });
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    session.plan(items);
    return session;
}

// Each item gets exactly one result, plus a Write step, a Barrier (CallFunction with verify only)
// and a ReadBack when verifying. With no steps at all (no items, or only empty SMS texts), the
// session is Done at once and takeRequest() gives nothing.
void SettingsSession::plan(const std::vector<Item>& items)
{
    for (const Item item : items) {
        // Taken before the push, so this item's steps refer to its own entry in m_results.
        const std::size_t result = m_results.size();
        // An empty text is never sent (the unit would keep its own anyway).
        if (item.group == Group::SmsTexts && m_target.smsTexts[item.index].empty()) {
            m_results.push_back({item, ItemState::NotWritable});
            continue;
        }
        m_results.push_back({item, ItemState::Pending});
        m_steps.push_back({Action::Write, item, result});
        if (!m_verify)
            continue;
        // Status replies carry no request identity and the main window polls
        // on: one sent before "SD" may come after it. The "GO" reply comes
        // after every reply to what was sent before it, so a status reply
        // after it shows the unit as it is after the write.
        if (item.group == Group::CallFunction)
            m_steps.push_back({Action::Barrier, item, result});
        m_steps.push_back({Action::ReadBack, item, result});
    }
    if (m_steps.empty())
        m_outcome = Outcome::Done;
}

// Builds the wire request for a step from its item, and for writes from m_target. GSM numbers and
// SMS texts take the narrowed one-byte index, while phonebook requests take the full index. A
// Barrier asks for the relay period, whose reply take() accepts as the barrier's end.
link::Request SettingsSession::requestFor(const Step& step) const
{
    namespace rq = link::requests;
    const Item item = step.item;
    const auto index8 = static_cast<std::uint8_t>(item.index);
    switch (step.action) {
    case Action::Firmware:
        return rq::getFirmware();
    case Action::Barrier:
        return rq::getRelayPeriod();
    case Action::Read:
    case Action::ReadBack:
        switch (item.group) {
        case Group::GsmNumbers:
            return rq::getGsmNumber(index8);
        case Group::Phonebook:
            return rq::getPhonebookRecord(item.index);
        case Group::SmsTexts:
            return rq::getSmsText(index8);
        case Group::AnalogAlarm:
            return rq::getAlarm(link::AlarmGroup::Analog);
        case Group::DigitalInputs:
            return rq::getAlarm(link::AlarmGroup::Digital);
        case Group::AnalogInputs:
            return rq::getCoefficients();
        case Group::RelayPeriod:
            return rq::getRelayPeriod();
        case Group::CallFunction:
            return rq::getStatus();
        }
        break;
    case Action::Write: {
        const DeviceSettings& t = m_target;
        switch (item.group) {
        case Group::GsmNumbers:
            return rq::setGsmNumber(index8, t.gsmNumbers[item.index]);
        case Group::Phonebook: {
            const PhonebookRecord& r = t.phonebook[item.index];
            return rq::setPhonebookRecord({item.index, r.number, r.note, r.active});
        }
        case Group::SmsTexts:
            return rq::setSmsText(index8, t.smsTexts[item.index]);
        case Group::AnalogAlarm: {
            const AnalogAlarm& a = t.analogAlarm;
            return rq::setAnalogAlarm(
                {a.maximum, a.minimum, a.repeatMinutes, a.smsCount, a.alarmOn, a.customTexts});
        }
        case Group::DigitalInputs: {
            // Splits the target's per-input pairs into the trigger and delay arrays of the wire
            // form, for as many inputs as the wire form holds.
            link::DigitalTriggers d;
            for (std::size_t i = 0; i < d.trigger.size(); ++i) {
                d.trigger[i] = t.digitalInputs[i].trigger;
                d.delay[i] = t.digitalInputs[i].delay;
            }
            return rq::setDigitalTriggers(d);
        }
        case Group::AnalogInputs: {
            const AnalogInput& c1 = t.analogInputs[0];
            const AnalogInput& c2 = t.analogInputs[1];
            // The wire order groups by field: k and n of each channel, then both offsets, then
            // both voltage-out flags.
            return rq::setCoefficients(
                {c1.k, c1.n, c2.k, c2.n, c1.offset, c2.offset, c1.voltageOut, c2.voltageOut});
        }
        case Group::RelayPeriod:
            return rq::setRelayPeriod(t.relayPeriod);
        case Group::CallFunction:
            return rq::setCallFunction(t.callFunction);
        }
        break;
    }
    }
    // Reached only for an action or group outside the switches above; it gives a
    // default-constructed request.
    return {};
}

// Only GSM numbers, phonebook records and SMS texts get an acknowledgement to a write. For every
// other group, takeRequest() counts the write as done as soon as it hands it out.
bool SettingsSession::acknowledged(const Step& step) const
{
    return step.item.group == Group::GsmNumbers || step.item.group == Group::Phonebook ||
           step.item.group == Group::SmsTexts;
}

// Returns whether the reply settles the step; false leaves the step in flight and ignores the
// reply. For Read and ReadBack it stores the value into m_unit. Listed groups match by index, the
// others by reply kind alone.
bool SettingsSession::take(const Step& step, const link::Reply& reply)
{
    const Item item = step.item;
    switch (step.action) {
    case Action::Firmware:
        if (const auto* f = as<link::FirmwareInfo>(reply)) {
            m_firmware = f->text;
            return true;
        }
        return false;
    case Action::Barrier:
        return as<link::RelayPeriod>(reply) != nullptr;
    case Action::Write: {
        // Acknowledgements carry no index: the kind is all there is to match.
        const auto* ack = as<link::Acknowledgement>(reply);
        if (!ack)
            return false;
        using Of = link::Acknowledgement::Of;
        return (item.group == Group::GsmNumbers && ack->of == Of::GsmNumber) ||
               (item.group == Group::SmsTexts && ack->of == Of::SmsText) ||
               (item.group == Group::Phonebook && ack->of == Of::PhonebookRecord);
    }
    case Action::Read:
    case Action::ReadBack:
        break;
    }

    DeviceSettings& u = m_unit;
    switch (item.group) {
    case Group::GsmNumbers:
        // Kept as the unit sent it, even 16 characters (one more than a write
        // stores): the comparison shows it and the file writer refuses it,
        // rather than a cut value that would hide the difference.
        if (const auto* g = as<link::GsmNumber>(reply); g && g->index == item.index) {
            u.gsmNumbers[item.index] = g->number;
            return true;
        }
        return false;
    case Group::Phonebook:
        if (const auto* p = as<link::PhonebookRecord>(reply); p && p->index == item.index) {
            // The phonebook flag counts as active only when it is exactly 1.
            u.phonebook[item.index] = {p->number, p->note, p->flag == 1};
            return true;
        }
        return false;
    case Group::SmsTexts:
        if (const auto* t = as<link::SmsText>(reply); t && t->index == item.index) {
            u.smsTexts[item.index] = t->text;
            return true;
        }
        return false;
    case Group::AnalogAlarm:
        if (const auto* a = as<link::AnalogAlarm>(reply)) {
            // A "user's SMS texts" byte other than 0 and 1 is taken as on, as
            // every other switch byte of the unit is read; but the file cannot
            // hold the byte itself, so a write is never taken as verified by it.
            u.analogAlarm = {a->maximum,  a->minimum, a->repeatMinutes,
                             a->smsCount, a->alarmOn, a->customTexts.value_or(true)};
            // onReply() reads this flag: while it is set, a read-back of the analog alarm ends as
            // Mismatch.
            m_customTextsUnknown = !a->customTexts.has_value();
            return true;
        }
        return false;
    case Group::DigitalInputs:
        if (const auto* d = as<link::DigitalTriggers>(reply)) {
            for (std::size_t i = 0; i < u.digitalInputs.size(); ++i)
                u.digitalInputs[i] = {d->trigger[i], d->delay[i]};
            return true;
        }
        return false;
    case Group::AnalogInputs:
        if (const auto* c = as<link::Coefficients>(reply)) {
            u.analogInputs[0] = {c->k1, c->n1, c->offset1, c->useVoltageOut1};
            u.analogInputs[1] = {c->k2, c->n2, c->offset2, c->useVoltageOut2};
            return true;
        }
        return false;
    case Group::RelayPeriod:
        if (const auto* r = as<link::RelayPeriod>(reply)) {
            u.relayPeriod = r->period;
            return true;
        }
        return false;
    case Group::CallFunction:
        // Any status reply will do, the main window's polling ones included.
        if (const auto* s = as<link::StatusReport>(reply)) {
            // Any non-zero call-function byte reads as on.
            u.callFunction = s->callFunction != 0;
            return true;
        }
        return false;
    }
    return false;
}

// Gives nothing while a request is in flight, after the session ends, or past the last step. A
// write that gets no acknowledgement is completed right here and the session moves on, so the
// caller must call again for the next request. Any other step is marked in flight, with its tick
// count reset and one more try counted.
std::optional<link::Request> SettingsSession::takeRequest()
{
    if (finished() || m_inFlight || m_current >= m_steps.size())
        return std::nullopt;
    const Step step = m_steps[m_current];
    link::Request request = requestFor(step);
    if (step.action == Action::Write && !acknowledged(step)) {
        // Nothing comes back to wait for: the read-back tells whether it took.
        m_results[step.result].state = ItemState::Written;
        ++m_done;
        // The request is still returned after complete(), even when that ended the session,
        // because the step is already counted as done.
        complete();
        return request;
    }
    m_inFlight = true;
    m_ticks = 0;
    ++m_tries;
    return request;
}

// A reply changes nothing when no request is in flight or when take() does not match it. A
// matching reply counts one exchange, records the item's state and advances.
void SettingsSession::onReply(const link::Reply& reply)
{
    if (finished() || !m_inFlight)
        return;
    const Step step = m_steps[m_current];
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
        // Equal values still give Mismatch for an analog alarm whose custom-texts byte could not
        // be read as 0 or 1.
        const bool same = sameItem(m_unit, m_target, step.item) &&
                          !(step.item.group == Group::AnalogAlarm && m_customTextsUnknown);
        m_results[step.result].state = same ? ItemState::Verified : ItemState::Mismatch;
        break;
    }
    case Action::Firmware:
    case Action::Barrier:
        break;
    }
    complete();
}

// Counts 100 ms ticks of the request in flight; at kTicksPerTry (10) the try has timed out. A read
// that times out on its first and second tries is released, so takeRequest() resends it. On the
// third timeout m_tries is 3, no longer below kReadTries, and the step fails. A write fails on its
// first timeout.
void SettingsSession::onTick()
{
    if (finished() || !m_inFlight || ++m_ticks < kTicksPerTry)
        return;
    const Step& step = m_steps[m_current];
    // A read asks again; a write is sent once, as the read-back tells the rest.
    if (step.action != Action::Write && m_tries < kReadTries) {
        m_inFlight = false;
        m_ticks = 0;
        return;
    }
    // The firmware step has no result entry to mark. Any other failed step marks its item Failed,
    // and the whole session ends.
    if (step.action != Action::Firmware)
        m_results[step.result].state = ItemState::Failed;
    finish(Outcome::NoAnswer);
}

// Resets the per-step counters and advances; past the last step the session is Done. A pending
// stopAfterCurrent() takes effect only at an item boundary: after the firmware step, or when the
// next step is a Read or Write. A write's Barrier and ReadBack therefore still run before the
// stop.
void SettingsSession::complete()
{
    const Action action = m_steps[m_current].action;
    m_inFlight = false;
    m_ticks = 0;
    m_tries = 0;
    ++m_current;
    if (m_current >= m_steps.size()) {
        finish(Outcome::Done);
        return;
    }
    // An item ends where the next one (or the list after the firmware) begins.
    const Action next = m_steps[m_current].action;
    const bool itemEnded =
        action == Action::Firmware || next == Action::Read || next == Action::Write;
    if (m_stopAfterCurrent && itemEnded)
        finish(Outcome::Cancelled);
}

// The step in flight is left unsettled: its result keeps its state, Pending for an item not yet
// taken.
void SettingsSession::cancel()
{
    if (!finished())
        finish(Outcome::Cancelled);
}

// The session ends now if nothing of the current item has gone out: no request in flight, no try
// made, and the step is not a Barrier or ReadBack following a write already sent. Otherwise
// complete() ends it at the next item boundary.
void SettingsSession::stopAfterCurrent()
{
    if (finished())
        return;
    const Action action = m_steps[m_current].action;
    const bool itemStarted =
        m_inFlight || m_tries > 0 || action == Action::Barrier || action == Action::ReadBack;
    if (!itemStarted)
        finish(Outcome::Cancelled);
    else
        m_stopAfterCurrent = true;
}

void SettingsSession::unitLost()
{
    if (!finished())
        finish(Outcome::Lost);
}

// Clearing m_inFlight makes onReply() and onTick() ignore anything further; m_current stays where
// the session stopped.
void SettingsSession::finish(Outcome outcome)
{
    m_outcome = outcome;
    m_inFlight = false;
}

SettingsSession::Outcome SettingsSession::outcome() const
{
    return m_outcome;
}

bool SettingsSession::finished() const
{
    return m_outcome != Outcome::Running;
}

// Counts settled steps, including unacknowledged writes counted when handed out. An SMS text
// marked NotWritable has no step, so it counts neither here nor in the total.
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

const DeviceSettings& SettingsSession::unit() const
{
    return m_unit;
}

const std::u16string& SettingsSession::firmware() const
{
    return m_firmware;
}

} // namespace vms::settings
