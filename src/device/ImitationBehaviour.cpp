/*
 * Builds the interface profile that puts the imitation device on the virtual bus, and forwards
 * each output report to the shared model, turning its Response into a bus reply and, after a
 * restart, a dropped connection.
 */
#include "device/ImitationBehaviour.h"

#include <utility>

namespace vms::device
{

Identity imitationIdentity()
{
    return Identity{};
}

vms::hid::platform::virt::InterfaceProfile imitationProfile(std::shared_ptr<ImitationDevice> device)
{
    const Identity identity = imitationIdentity();
    vms::hid::platform::virt::InterfaceProfile profile;
    profile.attributes = identity.attributes;
    profile.lengths = identity.reportLengths;
    profile.manufacturer = identity.manufacturer;
    profile.product = identity.product;
    profile.serial = identity.serial;
    // 0x0409 is the USB language ID for US English; string indices 1 to 3 carry the manufacturer,
    // product and serial texts.
    profile.languages = {0x0409};
    profile.indexedStrings = {
        {1, identity.manufacturer}, {2, identity.product}, {3, identity.serial}};
    // The behaviour holds the same model the caller passed in, so both see one state.
    profile.behaviour = std::make_shared<ImitationBehaviour>(std::move(device));
    return profile;
}

ImitationBehaviour::ImitationBehaviour(std::shared_ptr<ImitationDevice> device)
    : device_(std::move(device))
{
}

void ImitationBehaviour::onOutputReport(std::span<const std::uint8_t> report,
                                        vms::hid::platform::virt::BusContext& bus)
{
    Response response = device_->handle(report);
    // The reply goes out before the drop, as a device answers before it restarts.
    if (response.reply)
        bus.reply(std::move(*response.reply), response.latency);
    if (response.dropConnection)
        bus.dropConnection(*response.dropConnection);
}

} // namespace vms::device
