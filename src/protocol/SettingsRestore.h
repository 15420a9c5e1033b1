#pragma once

// A file's settings into a unit: read the unit, compare it with the file,
// write what differs (or every item) and read each write back. Both faces
// drive it: the command line's restore and provision, and the settings-file
// window, which asks before writing (Options::confirm).

#include "protocol/Exchange.h"
#include "protocol/SettingsSession.h"
#include "settings/Comparison.h"
#include "settings/DeviceSettings.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vms::protocol
{

class SettingsRestore final : public Exchange
{
public:
    struct Options {
        bool readFirst = true; // false: every item is written, without a read
        bool all = false;      // every item, not only what differs
        bool verify = true;    // each write read back
        bool confirm = false;  // after the comparison, wait for proceed()
        bool dryRun = false;   // end after the comparison: nothing is written
    };

    enum class Phase { Reading, Confirming, Writing, Ended };

    SettingsRestore(const settings::DeviceSettings& wanted, Options options);

    std::optional<link::Request> takeRequest() override;
    void onReply(const link::Reply& reply) override;
    void onTick() override;
    // Ctrl+C: the read stops at once, the write after the item in flight.
    void interrupt() override;
    void unitLost() override;
    Outcome outcome() const override { return m_outcome; }

    // Of the read and the write together; the write's total counts once it
    // begins.
    std::size_t exchangesDone() const override;
    std::size_t exchangesTotal() const override;

    // Stops at once, whatever the phase.
    void cancel();
    // Confirming: the write begins.
    void proceed();

    Phase phase() const { return m_phase; }
    // The read, when there was one.
    const SettingsSession* read() const { return m_read ? &*m_read : nullptr; }
    // The write, once it began.
    const SettingsSession* write() const { return m_write ? &*m_write : nullptr; }
    // The unit as read against the file; empty without a read.
    const std::vector<settings::Difference>& differences() const { return m_differences; }
    // The items the write covers, or would while confirming.
    const std::vector<settings::Item>& items() const { return m_items; }

private:
    SettingsSession* current();
    void startWrite();
    // Moves on once the phase's session has ended.
    void advance();

    settings::DeviceSettings m_wanted;
    Options m_options;
    std::optional<SettingsSession> m_read;
    std::optional<SettingsSession> m_write;
    std::vector<settings::Difference> m_differences;
    std::vector<settings::Item> m_items;
    Phase m_phase = Phase::Reading;
    Outcome m_outcome = Outcome::Running;
};

} // namespace vms::protocol
