#pragma once

// The exchange that reads, writes and checks a unit, without I/O: it is fed
// decoded replies and 100 ms ticks and hands out the requests to send. The
// window drives it from the main window's timer and reply hook, the command
// line from its own loop, the tests from byte vectors.
//
// One request is outstanding at a time. An item waits at most 1 s (10 ticks)
// for its reply; a read is tried three times in all, a write once (the
// read-back tells whether it took). An item that still has no answer ends the
// session with Outcome::NoAnswer. Replies that do not belong to the item in
// flight (polling, other windows, late answers) are ignored.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "settings/DeviceSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vms::settings
{

// How long an item waits for its reply, in 100 ms ticks, and how often a
// read is tried in all. The command line's other exchanges wait alike.
inline constexpr int kTicksPerTry = 10;
inline constexpr int kReadTries = 3;

class SettingsSession
{
public:
    enum class Outcome {
        Running,
        Done,      // every item went through (see results() for mismatches)
        Cancelled, // cancel() or stopAfterCurrent()
        Lost,      // unitLost()
        NoAnswer,  // an item got no reply in time, after its tries
    };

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
        Item item;
        ItemState state = ItemState::Pending;
    };

    // Reads the firmware text and every item.
    static SettingsSession readAll();
    // Writes `items` of `target` in file order, each followed by its
    // read-back when `verify`.
    static SettingsSession write(const DeviceSettings& target, std::vector<Item> items,
                                 bool verify = true);

    // The request to send now, if any. Call after construction and after
    // every onReply() and onTick() until it returns nullopt.
    std::optional<link::Request> takeRequest();
    void onReply(const link::Reply& reply);
    void onTick();

    // Stops at once; the item in flight counts as not done.
    void cancel();
    // Lets the item in flight (and its read-back) finish, then stops.
    void stopAfterCurrent();
    // The unit went away.
    void unitLost();

    Outcome outcome() const;
    bool finished() const;

    // Exchanges (request and reply) done and in all, for a progress gauge.
    std::size_t exchangesDone() const;
    std::size_t exchangesTotal() const;

    // One entry per item of the session, in order.
    const std::vector<ItemResult>& results() const;
    // What was read from the unit: everything in read mode; in write mode,
    // the values read back (items not read back keep the target's values).
    const DeviceSettings& unit() const;
    // Read mode: the firmware text of "GF".
    const std::u16string& firmware() const;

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
        Item item;
        std::size_t result = 0; // index into m_results; unused for Firmware
    };

    SettingsSession() = default;
    void plan(const std::vector<Item>& items);
    link::Request requestFor(const Step& step) const;
    bool acknowledged(const Step& step) const;
    bool take(const Step& step, const link::Reply& reply);
    void complete();
    void finish(Outcome outcome);

    bool m_writing = false;
    bool m_verify = true;
    DeviceSettings m_target;
    DeviceSettings m_unit;
    std::u16string m_firmware;
    std::vector<ItemResult> m_results;
    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    bool m_inFlight = false;
    int m_ticks = 0;
    int m_tries = 0;
    bool m_stopAfterCurrent = false;
    // The last value taken was one the file cannot hold (a "user's SMS
    // texts" byte other than 0 and 1): never taken as a match for a write.
    bool m_unsure = false;
    std::size_t m_done = 0;
    Outcome m_outcome = Outcome::Running;
};

} // namespace vms::settings
