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

std::u16string DeviceName(std::u16string_view product, std::uint16_t vendorId,
                          std::uint16_t productId, std::u16string_view serial)
{
    std::u16string name;
    if (!product.empty())
        name = product;
    else
        name = u"Device VID=" + hex(vendorId, 4) + u" PID=" + hex(productId, 4);
    if (!serial.empty())
        name += u" (Serial=" + std::u16string(serial) + u")";
    return name;
}

std::u16string DeviceName(vms::hid::THidDevice& device)
{
    const vms::hid::THIDDAttributes& attributes = device.Attributes();
    return DeviceName(device.ProductName(), attributes.VendorID, attributes.ProductID,
                      device.SerialNumber());
}

bool IsToolDevice(std::u16string_view deviceName)
{
    return deviceName.find(kDeviceMatch) != std::u16string_view::npos;
}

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
    if (FSurveying) {
        const std::u16string name = DeviceName(*HidDev);
        if (IsToolDevice(name))
            FUnits.push_back({name, HidDev->SerialNumber(), HidDev->PnPInfo().DevicePath(),
                              HidDev->PnPInfo().DeviceID(), HidDev->HasReadWriteAccess()});
        return true;
    }

    Line line;
    line.name = DeviceName(*HidDev);
    // A unit the user did not choose is left alone: not checked out, so no
    // read thread, no request; the controller closes it after the scan.
    if (IsToolDevice(line.name) && HidDev->HasReadWriteAccess()) {
        const std::string& identity = HidDev->PnPInfo().DeviceID();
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
    const bool match = IsToolDevice(line.name) && device != nullptr;
    if (FHooks.listAdd)
        FHooks.listAdd(line.name);
    const std::u16string name = line.name;
    FLines.push_back(std::move(line));

    // Present, but every write would fail: not a device to use.
    if (match && !device->HasReadWriteAccess()) {
        FVeltranoNoAccess = true;
        const bool first = FAccessReported.insert(device->PnPInfo().DeviceID()).second;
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
    FUnits.clear();
    FUnitInUse.reset();
    FSurveying = true;
    FController.Enumerate();
    FSurveying = false;
    FUnitInUse = PickUnit();
    FController.Enumerate();
}

void DeviceConnection::Choose(std::u16string serial, std::string path)
{
    FChosen = Choice{std::move(serial), std::move(path)};
}

std::optional<std::size_t> DeviceConnection::PickUnit()
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < FUnits.size(); ++i)
        if (FUnits[i].accessible)
            open.push_back(i);
    auto take = [this](std::size_t i) {
        FChosen = Choice{FUnits[i].serial, FUnits[i].path};
        return std::optional<std::size_t>(i);
    };
    if (FChosen) {
        for (std::size_t i : open)
            if (FUnits[i].serial == FChosen->serial && FUnits[i].path == FChosen->path)
                return i;
        // Plugged in again, a unit usually comes back at another path.
        if (!FChosen->serial.empty())
            for (std::size_t i : open)
                if (FUnits[i].serial == FChosen->serial)
                    return take(i);
        // One unit alone is used, whichever it is, as it always was.
        if (open.size() == 1)
            return take(open.front());
        return std::nullopt;
    }
    if (open.empty())
        return std::nullopt;
    return take(open.front());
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
