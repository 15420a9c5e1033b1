/*
 * Exercises THidDeviceController against a virtual bus: the scans started by setting
 * OnDeviceChange and by bus notifications, the arrival, removal and change events they raise,
 * check-out and hand-back of devices, enumeration, and teardown. Each test plugs profiles into the
 * fixture's bus, builds the controller with makeController, and then drains the hand-off by hand,
 * so that notifications queued by the bus run on the test thread. The log then holds the events in
 * the order they were raised. Devices are checked out as owning pointers, and resetting one hands
 * it back to the controller.
 */
#include "HidTestSupport.h"

#include <cerrno>

namespace vms::hid::test
{
namespace
{

class HidDeviceControllerTest : public ControllerFixture
{
};

TEST_F(HidDeviceControllerTest, EmptyBusRaisesOneChangeOnTheInitialNotification)
{
    // With nothing plugged, the scan that setting OnDeviceChange starts finds no device, so it
    // raises nothing.
    makeController();
    EXPECT_TRUE(log.empty()) << "the first scan waits for the main loop";
    // The single queued call is the bus's initial notification, and it raises a change even on an
    // empty bus.
    EXPECT_EQ(handoff.drain(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"change"}));
    EXPECT_EQ(ctl->Count(), 0);
    EXPECT_EQ(ctl->Version(), "1.0.34");
}

TEST_F(HidDeviceControllerTest, ArrivalsInScanOrderThenOneChange)
{
    // Plug order decides scan order, which shows in the order of the arrivals below.
    bus.plug(Mouse());
    bus.plug(Veltrano());
    makeController();
    handoff.drain();
    // Setting OnDeviceChange scanned at once; the initial notification
    // counts as a change although it finds the same list.
    EXPECT_EQ(log, (std::vector<std::string>{"arrival USB Optical Mouse", "arrival Veltrano 8 Mini",
                                             "change", "change"}));
    // Both devices are listed checked in, and none is held by the test.
    EXPECT_EQ(ctl->NumCheckedInDevices(), 2);
    EXPECT_EQ(ctl->NumCheckedOutDevices(), 0);
}

TEST_F(HidDeviceControllerTest, ANotificationThatFindsTheSameInterfacesRaisesNothing)
{
    bus.plug(Veltrano());
    makeController();
    handoff.drain();
    // Cleared so that only events caused by the two later plugs can show up.
    log.clear();
    // An interface that cannot be opened or identified is left out, so the
    // notification it causes finds the same list.
    InterfaceProfile closed = Mouse();
    // Opening fails with EACCES, so this interface never enters the list.
    closed.openError = EACCES;
    bus.plug(closed);
    InterfaceProfile anonymous = Mouse();
    // Attributes cannot be read, so the interface cannot be identified and is skipped.
    anonymous.attributesError = EIO;
    bus.plug(anonymous);
    // Each plug queued one notification, so two calls ran, yet neither scan changed the list.
    EXPECT_EQ(handoff.drain(), 2u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ctl->Count(), 1);
}

TEST_F(HidDeviceControllerTest, SettingOnDeviceChangeScansAtOnce)
{
    bus.plug(Veltrano());
    // Built without makeController, so no logging handlers are set and only the change counter
    // below observes events.
    ctl = std::make_unique<THidDeviceController>(bus, handoff);
    int changes = 0;
    ctl->SetOnDeviceChange([&] { ++changes; });
    // Count is already 1 before any drain, because the scan ran inside SetOnDeviceChange.
    EXPECT_EQ(ctl->Count(), 1);
    EXPECT_EQ(changes, 1);
    handoff.drain(); // the initial notification counts as a change
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ctl->Count(), 1);
}

TEST_F(HidDeviceControllerTest, UnpluggedCheckedOutDeviceStaysListedUntilHandedBack)
{
    // plug returns the identity that unplug later needs.
    const std::string veltrano = bus.plug(Veltrano());
    makeController();
    handoff.drain();
    auto dev = ctl->CheckOutByIndex(0);
    ASSERT_NE(dev, nullptr);
    // A checked-out device has been read, so its product name is available.
    ASSERT_FALSE(dev->ProductName().empty());
    int unplugCalls = 0;
    dev->SetOnUnplug([&](THidDevice*) { ++unplugCalls; });
    log.clear();

    // Unplugging while the test still holds the device.
    bus.unplug(veltrano);
    handoff.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"removal Veltrano 8 Mini", "change"}));
    EXPECT_EQ(unplugCalls, 1);
    EXPECT_FALSE(dev->IsPluggedIn());
    EXPECT_EQ(ctl->Count(), 1);
    // The held device is no longer counted as checked out but as unplugged, and it stays in Count
    // until handed back.
    EXPECT_EQ(ctl->NumUnpluggedDevices(), 1);
    EXPECT_EQ(ctl->NumCheckedOutDevices(), 0);

    log.clear();
    bus.plug(Mouse());
    handoff.drain();
    // The next scan still finds the held, unplugged entry, so it reports the removal again before
    // the new arrival.
    EXPECT_EQ(log, (std::vector<std::string>{"removal Veltrano 8 Mini", "arrival USB Optical Mouse",
                                             "change"}));
    EXPECT_EQ(unplugCalls, 1) << "OnUnplug is cleared after its call";

    // Handing back the unplugged device drops it from the list, which leaves only the mouse.
    dev.reset();
    EXPECT_EQ(ctl->Count(), 1);
    EXPECT_EQ(ctl->NumUnpluggedDevices(), 0);
    log.clear();
    bus.plug(Mouse());
    handoff.drain();
    // With the stale entry gone, a scan reports only the new arrival.
    EXPECT_EQ(log, (std::vector<std::string>{"arrival USB Optical Mouse", "change"}));
}

TEST_F(HidDeviceControllerTest, HandingBackAPresentDeviceLeavesAFreshOneThatReadsWhenCheckedOut)
{
    const std::string veltrano = bus.plug(Veltrano());
    makeController();
    handoff.drain();
    THidDevice* first = nullptr;
    // The overload with an out-parameter hands over a raw pointer, so the test wraps it to own it.
    ASSERT_TRUE(ctl->CheckOutByIndex(first, 0));
    std::unique_ptr<THidDevice> owned(first);
    // Setting OnData on a checked-out device starts its read thread.
    owned->SetOnData(recorder());
    ASSERT_TRUE(owned->IsReading());
    // Waits until the read thread has its reader open on the bus.
    ASSERT_TRUE(bus.waitForReaders(veltrano, 1, 10s));
    EXPECT_EQ(ctl->NumCheckedOutDevices(), 1);

    const std::size_t logged = log.size();
    // Handing back stops the read thread, and the wait below shows that its reader closes.
    owned.reset();
    ASSERT_TRUE(bus.waitForReaders(veltrano, 0, 10s));
    ASSERT_EQ(ctl->Count(), 1);
    // The listed entry is now a new checked-in object that is not reading but still carries the
    // OnData handler.
    THidDevice* fresh = ctl->Items(0);
    EXPECT_FALSE(fresh->IsCheckedOut());
    EXPECT_FALSE(fresh->IsReading());
    EXPECT_TRUE(static_cast<bool>(fresh->OnData()));
    EXPECT_EQ(ctl->NumCheckedInDevices(), 1);
    EXPECT_EQ(ctl->NumCheckedOutDevices(), 0);

    // Checking it out again returns that same object and starts reading at once, because OnData is
    // already set.
    auto again = ctl->CheckOutByIndex(0);
    ASSERT_EQ(again.get(), fresh);
    EXPECT_TRUE(again->IsReading());
    ASSERT_TRUE(bus.waitForReaders(veltrano, 1, 10s));
    bus.input(veltrano, {0, 'G', 'S'});
    ASSERT_TRUE(drainUntil([&] { return received.size() == 1; }));
    // The report is delivered, and neither the hand-back nor the new check-out added a log entry.
    EXPECT_EQ(log.size(), logged) << "handing back raises no event";
}

TEST_F(HidDeviceControllerTest, CheckOutByIndexRefusesBadIndicesAndCheckedOutDevices)
{
    bus.plug(Veltrano());
    makeController();
    handoff.drain();
    auto dev = ctl->CheckOutByIndex(0);
    ASSERT_NE(dev, nullptr);
    // -1, 1 and 1000 are out of range, and 0 is already checked out; out starts non-null to show
    // that a refusal clears it.
    for (int idx : {-1, 0, 1, 1000}) {
        SCOPED_TRACE(idx);
        THidDevice* out = dev.get();
        EXPECT_FALSE(ctl->CheckOutByIndex(out, idx));
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(HidDeviceControllerTest, EnumerateSkipsUnpluggedDevicesAndStopsOnFalse)
{
    const std::string a = bus.plug(Veltrano());
    bus.plug(Mouse());
    bus.plug(Mouse());
    makeController();
    // With no OnEnumerate handler nothing is offered, even before the first scan has run.
    EXPECT_EQ(ctl->Enumerate(), 0) << "no handler";
    handoff.drain();
    auto held = ctl->CheckOutByIndex(0);
    // The held Veltrano goes away but stays listed as index 0, which leaves three entries.
    bus.unplug(a);
    handoff.drain();
    ASSERT_EQ(ctl->Count(), 3);

    std::vector<int> offered;
    bool enumerated = false;
    ctl->SetOnEnumerate([&](THidDevice* d, int idx) {
        offered.push_back(idx);
        enumerated = d->IsEnumerated() && !d->ProductName().empty();
        return true;
    });
    // Only plugged devices are offered, so index 0 is skipped and indices 1 and 2 are counted.
    EXPECT_EQ(ctl->Enumerate(), 2);
    EXPECT_EQ(offered, (std::vector<int>{1, 2}));
    EXPECT_TRUE(enumerated) << "an offered device may be queried";
    // A device is marked enumerated only while it is being offered.
    EXPECT_FALSE(ctl->Items(1)->IsEnumerated());

    offered.clear();
    ctl->SetOnEnumerate([&](THidDevice*, int idx) {
        offered.push_back(idx);
        return false;
    });
    // Returning false stops the walk, and the device that was refused still counts as offered.
    EXPECT_EQ(ctl->Enumerate(), 1);
    EXPECT_EQ(offered, (std::vector<int>{1}));

    // A handler of the caller's is offered the same, and OnEnumerate stays.
    std::vector<int> own;
    // The handler passed here returns true, because the device it is offered is enumerated during
    // the call.
    EXPECT_EQ(ctl->Enumerate([&](THidDevice* d, int idx) {
        own.push_back(idx);
        return d->IsEnumerated();
    }),
              2);
    EXPECT_EQ(own, (std::vector<int>{1, 2}));
    offered.clear();
    ctl->Enumerate();
    // Only the first device was offered, so the stored handler, which returns false, is still in
    // place.
    EXPECT_EQ(offered, (std::vector<int>{1})) << "OnEnumerate is still the one set";
}

TEST_F(HidDeviceControllerTest, ANotificationDuringAScanIsNotNestedButNotLostEither)
{
    bus.plug(Veltrano());
    // Built directly, so that the handlers below are set before the scan that SetOnDeviceChange
    // starts.
    ctl = std::make_unique<THidDeviceController>(bus, handoff);
    std::string late;
    bool nested = false;
    int depth = 0;
    ctl->SetOnArrival([&](THidDevice* d) {
        ++depth;
        // The depth counter catches any OnArrival that runs while another OnArrival is still
        // running.
        nested = nested || depth > 1;
        log.push_back("arrival " + name(d));
        // Plugs only once, so the mouse's own arrival does not plug again.
        if (late.empty()) {
            late = bus.plug(Mouse()); // its notification comes while we scan
            handoff.drain();          // a handler that lets messages through
        }
        --depth;
    });
    ctl->SetOnDeviceChange([&] { log.push_back("change"); });
    ASSERT_TRUE(drainUntil([&] { return ctl->Count() == 2; }));
    EXPECT_FALSE(nested);
    // The mouse arrives in a later scan, after the first scan's change, and not inside the
    // Veltrano arrival.
    EXPECT_EQ(log, (std::vector<std::string>{"arrival Veltrano 8 Mini", "change",
                                             "arrival USB Optical Mouse", "change"}));
}

TEST_F(HidDeviceControllerTest, ARestartingDeviceGoesAwayAndComesBack)
{
    auto echo = std::make_shared<EchoDevice>();
    // Long enough that the scan of the unplug runs before the plug comes back,
    // however late the main thread gets to it.
    echo->downTime = 2s;
    bus.plug(Veltrano(echo));
    makeController();
    handoff.drain();
    auto dev = ctl->CheckOutByIndex(0);
    // Byte 0 is the report ID, and "SR" makes the EchoDevice drop off the bus for downTime.
    std::uint8_t restart[65] = {0, 'S', 'R'};
    std::uint32_t written = 0;
    ASSERT_TRUE(dev->WriteFile(restart, sizeof restart, written));
    // The eight entries are: the first scan and the initial notification, the unplug scan, and the
    // scan that sees the device back.
    ASSERT_TRUE(drainUntil([&] { return log.size() >= 8; }));
    // Held while gone, it is reported again at the scan that sees it back.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "arrival Veltrano 8 Mini", "change", "change", "removal Veltrano 8 Mini",
                       "change", "removal Veltrano 8 Mini", "arrival Veltrano 8 Mini", "change"}));
    // The held object stays unplugged, and the device that came back is a separate entry.
    EXPECT_FALSE(dev->IsPluggedIn());
    dev.reset();
    EXPECT_EQ(ctl->Count(), 1);
    // After the hand-back, the only listed device is the one that came back.
    EXPECT_TRUE(ctl->Items(0)->IsPluggedIn());
}

TEST_F(HidDeviceControllerTest, DestroyingTheControllerLeavesHeldDevicesUnpluggedAndQuiet)
{
    const std::string veltrano = bus.plug(Veltrano());
    bus.plug(Mouse());
    makeController();
    handoff.drain();
    auto dev = ctl->CheckOutByIndex(0);
    dev->SetOnData(recorder());
    ASSERT_TRUE(bus.waitForReaders(veltrano, 1, 10s));
    ctl.reset();
    // Destroying the controller unplugs the held device, stops its reading, detaches it and closes
    // its bus reader.
    EXPECT_FALSE(dev->IsPluggedIn());
    EXPECT_FALSE(dev->IsReading());
    EXPECT_EQ(dev->MyController(), nullptr);
    EXPECT_EQ(bus.openReaders(veltrano), 0);
    std::uint8_t report[65] = {0, 'G', 'S'};
    std::uint32_t written = 0;
    EXPECT_FALSE(dev->WriteFile(report, sizeof report, written));
    bus.plug(Mouse()); // no controller listens any more
    // Nothing is queued, because no controller receives the bus's notifications any more.
    EXPECT_EQ(handoff.drain(), 0u);
}

} // namespace
} // namespace vms::hid::test
