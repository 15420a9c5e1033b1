#include "cli/Units.h"

#include "cli/Text.h"
#include "link/connection/UnitFinder.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace vms::cli
{

namespace
{
const char kUnplugged[] = "the unit was unplugged";
}

std::vector<UnitEntry> findUnits(vms::hid::THidDeviceController& controller,
                                 const Selection& selection)
{
    const auto given = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional(text);
    };
    std::vector<UnitEntry> units;
    for (const link::FoundUnit& unit :
         link::findUnits(controller, {given(selection.serial), given(selection.path)}))
        units.push_back({unit.index, toUtf8(unit.product), toUtf8(unit.serial), unit.path,
                         unit.identity, unit.accessible});
    return units;
}

std::string describe(const UnitEntry& unit)
{
    std::string text = unit.serial.empty() ? "no serial" : "serial " + printable(unit.serial);
    return text + " at " + printable(unit.path);
}

UnitLink::UnitLink(std::unique_ptr<vms::hid::THidDevice> device) : m_device(std::move(device))
{
    m_device->SetOnUnplug([this](vms::hid::THidDevice*) { lose(kUnplugged); });
    m_device->SetOnDataError(
        [this](vms::hid::THidDevice*, std::uint32_t error) { lose(failure(error)); });
    m_device->SetOnData([this](vms::hid::THidDevice*, std::uint8_t, const std::uint8_t* data,
                               std::uint16_t size) {
        if (m_closing || m_lost || !onReply)
            return;
        onReply(link::decodeReply(std::span<const std::uint8_t>(data, data != nullptr ? size : 0)));
    });
}

UnitLink::~UnitLink()
{
    // Handing back runs the replies still queued; nobody wants them now.
    // The controller gives a handed-back device's handlers to the fresh one
    // it makes of it, so none of ours may leave with it: they point here.
    m_closing = true;
    m_device->SetOnData({});
    m_device->SetOnUnplug({});
    m_device->SetOnDataError({});
    m_device.reset();
}

bool UnitLink::send(const link::Request& request)
{
    if (m_lost)
        return false;
    const std::vector<std::uint8_t> out =
        link::sizedFor(link::frame(request), m_device->Caps().OutputReportByteLength);
    std::uint32_t written = 0;
    if (!m_device->WriteFile(out, written)) {
        lose(failure(vms::hid::GetLastError()));
        return false;
    }
    return true;
}

std::string UnitLink::failure(std::uint32_t error) const
{
    // The read or write that meets an unplug usually fails before the
    // system announces it: the same words either way.
    return m_device->IsGoneError(error) ? kUnplugged : m_device->SysErrorMessage(error);
}

void UnitLink::lose(std::string reason)
{
    if (m_lost || m_closing)
        return;
    m_lost = true;
    m_reason = std::move(reason);
    if (onLost)
        onLost();
}

} // namespace vms::cli
