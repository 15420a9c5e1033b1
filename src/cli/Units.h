#pragma once

// The units of the tool among the HID interfaces, the choice of one of them,
// and the line to a chosen unit.

#include "hid/HidControllerClass.h"
#include "link/CommandFrame.h"
#include "link/Replies.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vms::cli
{

struct Selection {
    std::string serial; // empty: any
    std::string path;   // empty: any
};

// A unit as the command line tells it: its texts in UTF-8.
struct UnitEntry {
    int index = 0; // in the controller's list
    std::string product;
    std::string serial;
    std::string path;
    std::string identity;
    bool access = false; // the user may open it for reading and writing
};

// The units of the controller's list that match `selection`, in list order,
// found as the windows find them.
std::vector<UnitEntry> findUnits(vms::hid::THidDeviceController& controller,
                                 const Selection& selection);

// "serial S at P", for messages; printable.
std::string describe(const UnitEntry& unit);

// A checked-out unit: sends requests, hands on decoded replies, tells when
// the unit went away. Everything on the main thread.
class UnitLink
{
public:
    explicit UnitLink(std::unique_ptr<vms::hid::THidDevice> device);
    // Hands the device back; replies still queued are dropped.
    ~UnitLink();

    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    std::function<void(const link::Reply&)> onReply;
    std::function<void()> onLost;

    // False when the write failed; the unit then counts as lost.
    bool send(const link::Request& request);

    bool lost() const { return m_lost; }
    // Why the unit was lost (the system's text), if it was.
    const std::string& reason() const { return m_reason; }

private:
    std::string failure(std::uint32_t error) const;
    void lose(std::string reason);

    std::unique_ptr<vms::hid::THidDevice> m_device;
    bool m_lost = false;
    bool m_closing = false;
    std::string m_reason;
};

} // namespace vms::cli
