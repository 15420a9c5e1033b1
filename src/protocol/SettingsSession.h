#pragma once

// The exchange that reads, writes and checks a unit, without I/O: it is fed
// decoded replies and 100 ms ticks and hands out the requests to send. The
// window drives it from the main window's timer and reply hook, the command
// line from its own loop, the tests from byte vectors.
//
// One request is outstanding at a time, waited for as Patience says; an item
// that still has no answer ends the session with Outcome::NoAnswer. Replies
// that do not belong to the item in flight (polling, other windows, late
// answers) are ignored.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "protocol/Exchange.h"
#include "protocol/Outcome.h"
#include "protocol/Patience.h"
#include "settings/DeviceSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vms::protocol
{

// Done: every item went through (see results() for mismatches); Cancelled:
// cancel() or stopAfterCurrent().
class SettingsSession final : public Exchange
{
public:
    enum class ItemState {
        Pending,
        Read,        // read mode: value taken
        Written,     // sent (and acknowledged, for SN SP SC), not read back
        Verified,    // read back equal to what was written
        Mismatch,    // read back different: the unit kept another value
        NotWritable, // an empty SMS text: never sent
        Failed,      // no answer in time
    };

    struct ItemResult {
        settings::Item item;
        ItemState state = ItemState::Pending;
    };

    // Reads the firmware text and every item.
    static SettingsSession readAll();
    // Reads `items`, in the order given; an item outside its list is left out.
    static SettingsSession read(std::vector<settings::Item> items);
    // Writes `items` of `target` in file order, each followed by its
    // read-back when `verify`.
    static SettingsSession write(const settings::DeviceSettings& target,
                                 std::vector<settings::Item> items, bool verify = true);

    // The request to send now, if any. Call after construction and after
    // every onReply() and onTick() until it returns nullopt.
    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    void onTick() override;

    // Stops at once; the item in flight counts as not done.
    void cancel();
    // Lets the item in flight (and its read-back) finish, then stops.
    void stopAfterCurrent();
    // Ctrl+C: a read stops at once; a write lets the item in flight finish,
    // so that what reached the unit is read back.
    void interrupt() override;
    // The unit went away.
    void unitLost() override;

    Outcome outcome() const override;

    // Exchanges (request and reply) done and in all, for a progress gauge.
    std::size_t exchangesDone() const override;
    std::size_t exchangesTotal() const override;

    // One entry per item of the session, in order.
    const std::vector<ItemResult>& results() const;
    // The item whose request is out with no reply yet; once the session has
    // ended, the one that may have reached the unit unconfirmed.
    std::optional<settings::Item> inFlight() const;
    // What was read from the unit: everything in read mode; in write mode,
    // the values read back (items not read back keep the target's values).
    const settings::DeviceSettings& unit() const;
    // Read mode: the firmware text of "GF".
    const std::u16string& firmware() const;
    bool writing() const { return m_writing; }

private:
    // One exchange of the plan: a request and the reply that settles it.
    enum class Action : std::uint8_t {
        Firmware, // "GF"
        Read,     // an item's read, in read mode
        Write,    // an item's write
        Barrier,  // "GO" after "SD": its reply follows every status reply sent before the write
        ReadBack, // an item's read after its write
    };
    struct Step {
        Action action = Action::Read;
        settings::Item item;
        std::size_t result = 0; // index into m_results; unused for Firmware
    };

    SettingsSession() = default;
    void plan(const std::vector<settings::Item>& items);
    link::Request requestFor(const Step& step) const;
    bool acknowledged(const Step& step) const;
    bool take(const Step& step, const link::Reply& reply);
    void complete();
    void finish(Outcome outcome);

    bool m_writing = false;
    bool m_verify = true;
    settings::DeviceSettings m_target;
    settings::DeviceSettings m_unit;
    std::u16string m_firmware;
    std::vector<ItemResult> m_results;
    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    Patience m_patience;
    bool m_stopAfterCurrent = false;
    // The last value taken was one the file cannot hold (a "user's SMS
    // texts" byte other than 0 and 1): never taken as a match for a write.
    bool m_unsure = false;
    std::size_t m_done = 0;
    Outcome m_outcome = Outcome::Running;
};

} // namespace vms::protocol
