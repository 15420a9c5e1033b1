#include "link/connection/DeviceConnection.h"

#include "link/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vms::link
{
namespace
{

std::u16string fromAscii(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::u16string hex(std::uint32_t value, int minDigits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", minDigits, value);
    return fromAscii(buffer);
}

} // namespace

std::u16string SystemErrorText(std::string_view systemMessage)
{
    std::u16string text = fromUtf8(systemMessage);
    if (text.size() > 256)
        text.resize(256);
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
        text.pop_back();
    return text;
}

std::u16string ErrorLine(std::u16string_view prefix, std::string_view systemMessage,
                         std::uint32_t code)
{
    return std::u16string(prefix) + u": " + SystemErrorText(systemMessage) + u" (" + hex(code, 1) +
           u")";
}

DeviceConnection::DeviceConnection(vms::hid::THidDeviceController& controller, Hooks hooks)
    : FController(controller), FHooks(std::move(hooks))
{
}

DeviceConnection::~DeviceConnection()
{
    HandBackAll();
}

bool DeviceConnection::Enumerate(vms::hid::THidDevice* HidDev, int Idx)
{
    Line line;
    line.name = DeviceName(*HidDev);
    const std::string& identity = HidDev->PnPInfo().DeviceID();
    const bool isUnit = std::any_of(FUnits.begin(), FUnits.end(),
                                    [&](const Unit& unit) { return unit.identity == identity; });
    // A unit the user did not choose is left alone: not checked out, so no
    // read thread, no request; the controller closes it after the scan.
    if (isUnit && HidDev->HasReadWriteAccess()) {
        const bool chosen = FUnitInUse && FUnits[*FUnitInUse].identity == identity;
        if (!chosen) {
            if (FHooks.listAdd)
                FHooks.listAdd(line.name);
            FLines.push_back(std::move(line));
            return true;
        }
    }
    line.device = FController.CheckOutByIndex(Idx);
    vms::hid::THidDevice* device = line.device.get();
    const bool match = isUnit && device != nullptr;
    if (FHooks.listAdd)
        FHooks.listAdd(line.name);
    const std::u16string name = line.name;
    FLines.push_back(std::move(line));

    // Present, but every write would fail: not a device to use.
    if (match && !device->HasReadWriteAccess()) {
        FVeltranoNoAccess = true;
        const bool first = FAccessReported.insert(identity).second;
        if (first && FHooks.accessDenied)
            FHooks.accessDenied(name, device->AccessError());
        return true;
    }
    if (match) {
        FCurrentDevice = device;
        device->SetOnData(FHooks.data);
        FVeltranoPresent = true;
        if (FHooks.requestFirmware)
            FHooks.requestFirmware();
        if (FHooks.setAutomatic)
            FHooks.setAutomatic(true);
    }
    return true;
}

void DeviceConnection::DeviceChange()
{
    const bool hadLines = !FLines.empty();
    HandBackAll();
    if (hadLines && FHooks.setAutomatic)
        FHooks.setAutomatic(false);
    if (FHooks.listClear)
        FHooks.listClear();
    // Every unit is known before one is checked out, so that the choice can
    // fall on any of them.
    FUnits = findUnits(FController);
    FUnitInUse = pickUnit(FUnits, FChosen);
    FController.Enumerate();
}

void DeviceConnection::Choose(std::u16string serial, std::string path)
{
    FChosen = UnitSelection{toUtf8(serial), std::move(path)};
}

void DeviceConnection::HandBackAll()
{
    // Forget the device in use before handing anything back: handing a device
    // back runs the replies still queued by its read thread, and a handler
    // that sends must not reach a device that is going away.
    FCurrentDevice = nullptr;
    FVeltranoPresent = false;
    FVeltranoNoAccess = false;
    FUnitInUse.reset();
    std::vector<Line> lines = std::move(FLines);
    FLines.clear();
    lines.clear();
}

void DeviceConnection::Arrival(vms::hid::THidDevice* HidDev)
{
    if (FHooks.log)
        FHooks.log(u"Arrival of " + DeviceName(*HidDev));
}

void DeviceConnection::Removal(vms::hid::THidDevice* HidDev)
{
    // Plugged in again, it is told about again.
    FAccessReported.erase(HidDev->PnPInfo().DeviceID());
    if (FHooks.log)
        FHooks.log(u"Removal of " + DeviceName(*HidDev));
}

void DeviceConnection::DataError(vms::hid::THidDevice* HidDev, std::uint32_t Error)
{
    if (FHooks.log)
        FHooks.log(ErrorLine(u"READ ERROR", HidDev->SysErrorMessage(Error), Error));
}

} // namespace vms::link
