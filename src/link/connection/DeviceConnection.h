#pragma once

// The tool's side of the HID layer: names every interface, takes the unit
// that UnitFinder picks, makes it the device in use with the reply handler
// attached, and starts over whenever the set of interfaces changes. Plain
// C++, no Qt: the main window forwards its controller events here and reacts
// through the hooks.

#include "hid/HidControllerClass.h"
#include "link/connection/UnitFinder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vms::link
{

// The system's text for an error as the history shows it: at most 256
// characters, trailing control characters, blanks and full stops removed.
std::u16string SystemErrorText(std::string_view systemMessage);

// "<prefix>: <text> (<code in upper-case hex>)", as in "WRITE ERROR: ... (13)".
std::u16string ErrorLine(std::u16string_view prefix, std::string_view systemMessage,
                         std::uint32_t code);

class DeviceConnection
{
public:
    struct Hooks {
        std::function<void(const std::u16string&)> log; // one history line
        std::function<void(const std::u16string&)> listAdd;
        std::function<void()> listClear;
        std::function<void(bool)> setAutomatic;
        std::function<void()> requestFirmware;
        vms::hid::THidDataEvent data; // the reply handler of the device in use
        // The tool's device is present but the user may not open it: called
        // once per plug, with its name and the reason (an errno value).
        std::function<void(const std::u16string&, std::uint32_t)> accessDenied;
    };

    DeviceConnection(vms::hid::THidDeviceController& controller, Hooks hooks);
    // Hands every device back.
    ~DeviceConnection();

    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    vms::hid::THidDevice* CurrentDevice() const { return FCurrentDevice; }
    bool VeltranoPresent() const { return FVeltranoPresent; }
    // The tool's device is there, but only for queries (no udev rule, or a
    // session away from the local seat): nothing is sent to it.
    bool VeltranoNoAccess() const { return FVeltranoNoAccess; }

    using Unit = FoundUnit;
    // Every unit present as the last scan found it, in list order; the one
    // in use is an index into it.
    const std::vector<Unit>& Units() const { return FUnits; }
    std::optional<std::size_t> UnitInUse() const { return FUnitInUse; }
    // Takes this unit from the next rebuild on, and again whenever a unit
    // with its serial comes back. Until the user chooses, the first unit
    // that can be opened is taken; while the chosen one is away and more
    // than one other is present, none is.
    void Choose(std::u16string serial, std::string path);
    // Back to taking the first unit that can be opened.
    void ForgetChoice() { FChosen.reset(); }

    struct Line {
        std::u16string name;
        std::unique_ptr<vms::hid::THidDevice> device; // null when the check-out failed
    };

    // Hands every device back and forgets the device in use. Replies still
    // queued by a read thread are handled meanwhile, so the hooks must work.
    void HandBackAll();

    // Controller events.
    bool Enumerate(vms::hid::THidDevice* HidDev, int Idx);
    void DeviceChange();
    void Arrival(vms::hid::THidDevice* HidDev);
    void Removal(vms::hid::THidDevice* HidDev);
    void DataError(vms::hid::THidDevice* HidDev, std::uint32_t Error);

private:
    vms::hid::THidDeviceController& FController;
    Hooks FHooks;
    std::vector<Line> FLines;
    vms::hid::THidDevice* FCurrentDevice = nullptr;
    bool FVeltranoPresent = false;
    bool FVeltranoNoAccess = false;
    std::vector<Unit> FUnits;
    std::optional<std::size_t> FUnitInUse;
    std::optional<UnitSelection> FChosen;
    // Interfaces whose refused access has been reported; forgotten on removal.
    std::set<std::string> FAccessReported;
};

} // namespace vms::link
