// The HID layer on the hidraw back end, with the imitation device behind a
// fake node of a umockdev testbed; run under umockdev-wrapper.

#include "device/ImitationDevice.h"
#include "hid/HidControllerClass.h"
#include "hid/platform/linux/LinuxPlatform.h"

#include "FakeHidraw.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The report descriptor given to every fake node in this file.
const Bytes VendorDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
                                0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};

// A GF write reaches the imitation device through the node's write hook, and its reply comes back
// as input data. Unplugging the node then reaches the controller both as a read error and as
// removal and change events.
TEST(LinuxController, ImitationDeviceAnswersGFAndItsUnplugReachesTheController)
{
    vms::test::FakeBed bed;
    vms::test::FakeNodeProfile profile;
    profile.manufacturer = "Veltrano";
    profile.productName = "Veltrano 8";
    profile.descriptor = VendorDescriptor;
    auto& node = bed.add(profile);

    vms::device::ImitationDevice imitation;
    // Runs for each report written to the node. A reply of one byte or none sends no input.
    node.onWrite([&imitation](vms::test::FakeHidraw& n, const Bytes& report) {
        const auto response = imitation.handle(report);
        if (response.reply && response.reply->size() > 1) // unnumbered: no ID byte on the wire
            n.sendInput(Bytes(response.reply->begin() + 1, response.reply->end()));
    });

    vms::hid::platform::ErrorCode err = 0;
    // On failure this returns null and leaves the reason in err.
    auto platform = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
    ASSERT_NE(platform, nullptr);
    vms::hid::MainThreadHandoff handoff;
    std::vector<std::string> events;
    std::vector<Bytes> data;
    std::vector<std::uint32_t> readErrors;
    {
        // The handlers capture events, data and readErrors by reference. Those are declared
        // outside this block so they outlive the controller destroyed at its end.
        vms::hid::THidDeviceController controller(*platform, handoff);
        std::u16string product;
        controller.SetOnArrival([&](vms::hid::THidDevice* d) {
            events.push_back("arrival");
            product = d->ProductName(); // open to queries while offered
        });
        controller.SetOnRemoval([&](vms::hid::THidDevice*) { events.push_back("removal"); });
        controller.SetOnDeviceDataError(
            [&](vms::hid::THidDevice*, std::uint32_t e) { readErrors.push_back(e); });
        controller.SetOnDeviceChange([&] { events.push_back("change"); });
        // The node already present is reported by the time the handlers are set, arrival before
        // change, with no hand-off drained.
        ASSERT_EQ(events, (std::vector<std::string>{"arrival", "change"}));
        ASSERT_EQ(controller.Count(), 1);
        EXPECT_EQ(product, u"Veltrano 8");

        auto device = controller.CheckOutByIndex(0);
        ASSERT_NE(device, nullptr);
        device->SetOnData([&](vms::hid::THidDevice*, std::uint8_t id, const std::uint8_t* bytes,
                              std::uint16_t size) {
            Bytes r{id};
            r.insert(r.end(), bytes, bytes + size);
            data.push_back(r);
        });
        // Byte 0 is report ID 0, so the 65 bytes written count that ID byte too.
        Bytes request(65, 0);
        request[1] = 'G';
        request[2] = 'F';
        std::uint32_t written = 0;
        ASSERT_TRUE(device->WriteFile(request, written));
        EXPECT_EQ(written, 65u);
        // Each round waits up to 10 s for hand-off work. The loop ends when data has arrived or a
        // wait returns false.
        while (data.empty() && handoff.waitAndDrain(10s)) {
        }
        ASSERT_EQ(data.size(), 1u);
        // The handler gets the ID apart from the bytes, and the test puts it back in front, so 65
        // is 1 + 64.
        EXPECT_EQ(data[0].size(), 65u) << "ReportID + 64 bytes";
        EXPECT_EQ(data[0][0], 0);
        EXPECT_EQ(data[0][1], 'G');
        EXPECT_EQ(data[0][2], 'F');

        // Unplugged mid-read: the read thread reports its error, the monitor
        // the change; the scan then raises OnRemoval and OnDeviceChange.
        events.clear();
        bed.unplug(node);
        while (readErrors.empty() && handoff.waitAndDrain(10s)) {
        }
        ASSERT_FALSE(readErrors.empty());
        EXPECT_EQ(readErrors[0], static_cast<std::uint32_t>(ENODEV));
        // No loop reads the monitor here, so the test waits for the change fd itself and lets
        // processChanges run the scan.
        ASSERT_TRUE(vms::test::waitReadable(platform->changeFd(), 10s));
        platform->processChanges();
        while (events.size() < 2 && handoff.waitAndDrain(10s)) {
        }
        EXPECT_EQ(events, (std::vector<std::string>{"removal", "change"}));
        EXPECT_FALSE(device->IsPluggedIn());

        // Handing it back stops its read thread and drops the entry.
        device.reset();
        // Handing the device back after its removal leaves the controller with no entries.
        EXPECT_EQ(controller.Count(), 0);
    }
}

TEST(LinuxController, ANodeTheUserMayNotOpenIsListedButNeverWrittenOrRead)
{
    vms::test::FakeBed bed;
    vms::test::FakeNodeProfile profile;
    profile.productName = "Veltrano 8";
    profile.descriptor = VendorDescriptor;
    profile.accessible = false;
    auto& node = bed.add(profile);
    // asUser stays alive to the end of the test, so every open below runs while it holds.
    vms::test::NoDacOverride asUser;

    vms::hid::platform::ErrorCode err = 0;
    auto platform = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
    ASSERT_NE(platform, nullptr);
    vms::hid::MainThreadHandoff handoff;
    std::vector<std::uint32_t> readErrors;
    vms::hid::THidDeviceController controller(*platform, handoff);
    controller.SetOnDeviceDataError(
        [&](vms::hid::THidDevice*, std::uint32_t e) { readErrors.push_back(e); });
    controller.SetOnDeviceChange([] {});
    ASSERT_EQ(controller.Count(), 1);

    auto device = controller.CheckOutByIndex(0);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->HasReadWriteAccess());
    // The failed open's errno is kept on the device for callers to show.
    EXPECT_EQ(device->AccessError(), static_cast<std::uint32_t>(EACCES));
    EXPECT_EQ(device->ProductName(), u"Veltrano 8") << "still open to queries";
    device->SetOnData(
        [](vms::hid::THidDevice*, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    // Setting a data handler starts no read thread without read-write access.
    EXPECT_FALSE(device->IsReading());

    Bytes request(65, 0);
    request[1] = 'G';
    request[2] = 'S';
    std::uint32_t written = 0;
    // Cleared first, so the EACCES checked below must come from WriteFile.
    vms::hid::SetLastError(0);
    EXPECT_FALSE(device->WriteFile(request, written));
    EXPECT_EQ(vms::hid::GetLastError(), static_cast<std::uint32_t>(EACCES)) << "never EBADF";
    // Nothing reaches the node within 100 ms.
    EXPECT_TRUE(node.written(1, 100ms).empty());
    handoff.drain();
    // No read ever ran, so no read error can have been queued.
    EXPECT_TRUE(readErrors.empty());
}

// A Veltrano node checked out with a data handler, its read errors recorded.
struct ReadingController {
    // handoff is declared before controller, so it is already constructed when the controller
    // takes it here.
    explicit ReadingController(vms::hid::platform::Platform& platform)
        : controller(platform, handoff)
    {
        controller.SetOnDeviceDataError(
            [this](vms::hid::THidDevice*, std::uint32_t e) { readErrors.push_back(e); });
        controller.SetOnRemoval([this](vms::hid::THidDevice*) { ++removals; });
        controller.SetOnDeviceChange([] {});
        // This can be null, so each test checks device before using it.
        device = controller.CheckOutByIndex(0);
        if (device)
            device->SetOnData(
                [](vms::hid::THidDevice*, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    }

    // Drains the hand-off for `span`, however much or little comes.
    void drainFor(std::chrono::milliseconds span)
    {
        // Each round waits only for the time left, so a wait that returns early cannot cut the
        // span short.
        const auto end = std::chrono::steady_clock::now() + span;
        for (auto now = std::chrono::steady_clock::now(); now < end;
             now = std::chrono::steady_clock::now())
            handoff.waitAndDrain(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
    }

    vms::hid::MainThreadHandoff handoff;
    vms::hid::THidDeviceController controller;
    std::unique_ptr<vms::hid::THidDevice> device;
    std::vector<std::uint32_t> readErrors;
    int removals = 0;
};

vms::test::FakeNodeProfile veltranoNode()
{
    vms::test::FakeNodeProfile profile;
    profile.productName = "Veltrano 8";
    profile.descriptor = VendorDescriptor;
    return profile;
}

TEST(LinuxController, AHungUpNodeFailsAtMostOnceEverySleepTime)
{
    vms::test::FakeBed bed;
    auto& node = bed.add(veltranoNode());
    vms::hid::platform::ErrorCode err = 0;
    auto platform = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
    ASSERT_NE(platform, nullptr);
    ReadingController reading(*platform);
    ASSERT_NE(reading.device, nullptr);
    ASSERT_TRUE(reading.device->IsReading());

    // Hung up, but still listed: udev never says it is gone.
    node.hangUp();
    // Every failure in the span is counted.
    reading.drainFor(1000ms);
    ASSERT_FALSE(reading.readErrors.empty());
    // One second allows about ten failures at 100 ms apart, plus one at the start.
    EXPECT_LE(reading.readErrors.size(), 11u) << "at most one every 100 ms";
    for (const std::uint32_t e : reading.readErrors)
        EXPECT_EQ(e, static_cast<std::uint32_t>(ENODEV));
    // The device is handed back while reading, and so its controller, still exists.
    reading.device.reset();
}

TEST(LinuxController, AHangUpIsTakenForTheUnitGoneEvenUnannounced)
{
    vms::test::FakeBed bed;
    auto& node = bed.add(veltranoNode());
    vms::hid::platform::ErrorCode err = 0;
    auto platform = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
    ASSERT_NE(platform, nullptr);
    ReadingController reading(*platform);
    ASSERT_NE(reading.device, nullptr);

    // Gone from sysfs without a uevent; the change fd is never read here.
    bed.unplug(node, /*announce=*/false);
    // Only the hand-off is drained, with a 10 s cap, so any removal must come from the read side's
    // hang-up.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (reading.removals == 0 && std::chrono::steady_clock::now() < deadline)
        reading.handoff.waitAndDrain(100ms);
    // A device still held is reported again at every later scan, and the
    // hang-up may bring more than one; what matters is that one came.
    EXPECT_GE(reading.removals, 1);
    // The removal also marks the held device unplugged.
    EXPECT_FALSE(reading.device->IsPluggedIn());
    // The hang-up stops repeated reads: at most three errors are recorded.
    EXPECT_LE(reading.readErrors.size(), 3u);
    reading.device.reset();
    // Handing back the last held device drops its entry, leaving the controller empty.
    EXPECT_EQ(reading.controller.Count(), 0);
}

} // namespace
