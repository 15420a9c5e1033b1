/*
 * Tests THidDevice through the same virtual bus and hand-off. They cover what a checked-out device
 * reports from its interface profile, the serial number rule, failing string queries, why writes
 * fail and which error they leave, and how the read thread started by SetOnData delivers input
 * reports on the main thread. The fixture adds checkOut, which plugs a profile, builds the
 * controller, runs the first scan and checks out the newest interface, keeping its bus identity
 * for later unplugs. Read tests wait with waitForReaders until the thread has opened its reader,
 * feed reports with bus.input, and drain the hand-off until the recorder has them.
 */
#include "HidTestSupport.h"

#include <cerrno>

namespace vms::hid::test
{
namespace
{

class HidDeviceTest : public ControllerFixture
{
protected:
    // Plugs `profile`, runs the first scan and checks the device out.
    std::unique_ptr<THidDevice> checkOut(InterfaceProfile profile)
    {
        // Kept so that tests can unplug this interface later.
        identity = bus.plug(std::move(profile));
        makeController();
        handoff.drain();
        // Scans list interfaces in plug order, so the last entry is the one just plugged.
        return ctl->CheckOutByIndex(ctl->Count() - 1);
    }

    std::string identity;
};

TEST(HidDeviceCreation, DirectCreationIsRefused)
{
    try {
        // Default construction throws EControllerError, so reaching FAIL means the refusal did not
        // happen.
        THidDevice device;
        FAIL() << "created";
    } catch (const EControllerError& e) {
        EXPECT_STREQ(e.what(), "Direct creation of a THidDevice object is not allowed");
    }
    try {
        THidDeviceReadThread thread;
        FAIL() << "created";
    } catch (const EControllerError& e) {
        EXPECT_STREQ(e.what(), "Direct creation of a THidDeviceReadThread object is not allowed");
    }
}

TEST_F(HidDeviceTest, QueriesOfACheckedOutDevice)
{
    InterfaceProfile profile = Veltrano();
    // One known language ID and one that has no name, to show both forms in LanguageStrings.
    profile.languages = {0x0409, 0x0C1A};
    profile.indexedStrings = {{1, u"Veltrano"}, {4, u"Config A"}};
    auto dev = checkOut(profile);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->Attributes().VendorID, 0x1234);
    EXPECT_EQ(dev->Attributes().ProductID, 0x0001);
    EXPECT_EQ(dev->Attributes().VersionNumber, 0x0100);
    EXPECT_EQ(dev->Caps().InputReportByteLength, 65);
    EXPECT_EQ(dev->Caps().OutputReportByteLength, 65);
    EXPECT_EQ(dev->VendorName(), u"Veltrano");
    EXPECT_EQ(dev->ProductName(), u"Veltrano 8 Mini");
    EXPECT_EQ(dev->SerialNumber(), u"A1B2");
    // Index 0, an index with no string, and 256 all yield an empty string instead of failing.
    EXPECT_EQ(dev->IndexedString(0), u"");
    EXPECT_EQ(dev->IndexedString(4), u"Config A");
    EXPECT_EQ(dev->IndexedString(5), u"");
    EXPECT_EQ(dev->IndexedString(256), u"");
    // An ID with a name maps to that name, and any other ID maps to a text holding its hexadecimal
    // value.
    EXPECT_EQ(dev->LanguageStrings(), (std::vector<std::u16string>{u"English (United States)",
                                                                   u"unknown Locale ID $0c1a"}));
    EXPECT_TRUE(dev->HasReadWriteAccess());
}

TEST_F(HidDeviceTest, SerialNumberRule)
{
    struct Case {
        const char* what;
        std::optional<std::u16string> serial;
        std::vector<std::uint16_t> languages;
        std::u16string expected;
    };
    // A serial counts only when a language list exists and the serial is not just the language IDs
    // repeated.
    const Case cases[] = {
        {"a real serial", u"77", {0x0409}, u"77"},
        {"the language list given as serial", std::u16string(1, char16_t{0x0409}), {0x0409}, u""},
        {"two languages given as serial",
         std::u16string{char16_t{0x0409}, char16_t{0x081A}},
         {0x0409, 0x081A},
         u""},
        {"no language list", u"77", {}, u""},
        {"no serial", std::nullopt, {0x0409}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfaceProfile profile = Veltrano();
        profile.serial = c.serial;
        profile.languages = c.languages;
        const std::string id = bus.plug(profile);
        // A fresh controller for each case, so that the newly plugged interface is scanned and
        // read anew.
        ctl.reset();
        makeController();
        handoff.drain();
        auto dev = ctl->CheckOutByIndex(ctl->Count() - 1);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->SerialNumber(), c.expected);
        // Handed back and unplugged, so that the next case's device is the only one listed.
        dev.reset();
        bus.unplug(id);
    }
}

TEST_F(HidDeviceTest, FailingStringsAndAnUnplugDoNotDisturbCachedData)
{
    InterfaceProfile profile = Veltrano();
    // Every string query fails, yet the caps read from the same interface stay correct.
    profile.stringError = EPIPE;
    auto dev = checkOut(profile);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->ProductName(), u"");
    EXPECT_EQ(dev->SerialNumber(), u"");
    EXPECT_TRUE(dev->LanguageStrings().empty());
    EXPECT_EQ(dev->IndexedString(1), u"");
    EXPECT_EQ(dev->Caps().InputReportByteLength, 65);

    bus.unplug(identity);
    handoff.drain();
    EXPECT_FALSE(dev->IsPluggedIn());
    // The caps are cached, so they survive the unplug.
    EXPECT_EQ(dev->Caps().InputReportByteLength, 65) << "cached";
    EXPECT_EQ(dev->ProductName(), u"");
}

TEST_F(HidDeviceTest, ACheckedInDeviceOpensNothing)
{
    bus.plug(Veltrano());
    makeController();
    handoff.drain();
    THidDevice* dev = ctl->Items(0);
    ASSERT_NE(dev, nullptr);
    // A checked-in device has opened nothing, so it reports no strings and zeroed caps.
    EXPECT_EQ(dev->VendorName(), u"") << "only read while offered to a handler";
    EXPECT_EQ(dev->Caps().InputReportByteLength, 0);
    std::uint8_t report[65] = {0, 'G', 'S'};
    // Preset to 7 to show that a failed write resets it to 0.
    std::uint32_t written = 7;
    EXPECT_FALSE(dev->WriteFile(report, sizeof report, written));
    EXPECT_EQ(written, 0u);
}

TEST_F(HidDeviceTest, WriteFailures)
{
    struct Case {
        const char* what;
        std::function<void(InterfaceProfile&)> setUp;
        bool unplug;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"write refused by the system", [](InterfaceProfile& s) { s.writeError = EIO; }, false,
         EIO},
        // The reason the node could not be opened, not the query handle's.
        {"query-only access", [](InterfaceProfile& s) { s.readWriteOpenError = EACCES; }, false,
         EACCES},
        {"query-only, refused otherwise", [](InterfaceProfile& s) { s.readWriteOpenError = EPERM; },
         false, EPERM},
        {"device unplugged", [](InterfaceProfile&) {}, true, ENODEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfaceProfile profile = Veltrano();
        c.setUp(profile);
        // checkOut builds a new controller, so the old one is dropped first.
        ctl.reset();
        auto dev = checkOut(profile);
        ASSERT_NE(dev, nullptr);
        if (c.unplug) {
            bus.unplug(identity);
            handoff.drain();
        }
        std::uint8_t report[65] = {0, 'G', 'S'};
        std::uint32_t written = 0;
        // Cleared so that a leftover error cannot satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(dev->WriteFile(report, sizeof report, written));
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(GetLastError(), c.error);
        // Every one of these errors has a system message.
        EXPECT_FALSE(dev->SysErrorMessage(GetLastError()).empty());
        // Read-write access exists exactly when no access error was recorded.
        EXPECT_EQ(dev->HasReadWriteAccess(), dev->AccessError() == 0);
        // Hands back and clears the bus for the next case; an unplugged case has already removed
        // its interface.
        dev.reset();
        if (!c.unplug)
            bus.unplug(identity);
    }
}

TEST_F(HidDeviceTest, AReportIsHandedToTheMainThreadWithItsIdAndSize)
{
    auto echo = std::make_shared<EchoDevice>();
    auto dev = checkOut(Veltrano(echo));
    ASSERT_NE(dev, nullptr);
    std::thread::id handlerThread;
    dev->SetOnData(
        [&](THidDevice* d, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
            EXPECT_EQ(d, dev.get());
            handlerThread = std::this_thread::get_id();
            received.push_back(Data{id, std::vector<std::uint8_t>(data, data + size)});
        });
    ASSERT_TRUE(dev->IsReading());
    ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));

    // EchoDevice echoes the two command letters in a 65-byte input report.
    std::uint8_t report[65] = {0, 'G', 'F'};
    std::uint32_t written = 0;
    ASSERT_TRUE(dev->WriteFile(report, sizeof report, written));
    EXPECT_EQ(written, 65u);
    ASSERT_TRUE(drainUntil([&] { return received.size() == 1; }));
    // The handler ran on the thread that drains, not on the read thread.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(received[0].reportId, 0);
    // The leading byte becomes the report ID, which leaves 64 bytes of payload.
    ASSERT_EQ(received[0].bytes.size(), 64u);
    EXPECT_EQ(received[0].bytes[0], 'G');
    EXPECT_EQ(received[0].bytes[1], 'F');
    EXPECT_EQ(bus.idleReaderWakeups(), 0u);
}

TEST_F(HidDeviceTest, AnAnswerRightAfterSetOnDataIsNotLost)
{
    // The device answers at once; the read side must already be open when
    // SetOnData returns, whatever the read thread is doing.
    for (int round = 0; round < 50; ++round) {
        auto echo = std::make_shared<EchoDevice>();
        auto dev = checkOut(Veltrano(echo));
        ASSERT_NE(dev, nullptr);
        received.clear();
        dev->SetOnData(
            [&](THidDevice*, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
                received.push_back(Data{id, std::vector<std::uint8_t>(data, data + size)});
            });
        // The reader is open as soon as SetOnData returns, before any drain.
        EXPECT_EQ(bus.openReaders(identity), 1);
        std::uint8_t report[65] = {0, 'G', 'F'};
        std::uint32_t written = 0;
        ASSERT_TRUE(dev->WriteFile(report, sizeof report, written));
        ASSERT_TRUE(drainUntil([&] { return received.size() == 1; })) << "round " << round;
        // Tears everything down, so each round starts from an empty bus.
        dev.reset();
        ctl.reset();
        bus.unplug(identity);
    }
}

TEST_F(HidDeviceTest, AnInterfaceWithoutInputReportsGetsNoReadThread)
{
    // Every read of a zero-length report would fail at once, forever.
    InterfaceProfile profile = Veltrano();
    // No input reports, so SetOnData must not start a thread.
    profile.lengths.InputReportByteLength = 0;
    auto dev = checkOut(profile);
    ASSERT_NE(dev, nullptr);
    dev->SetOnData([](THidDevice*, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    EXPECT_FALSE(dev->IsReading());
    EXPECT_EQ(bus.openReaders(identity), 0);
}

TEST_F(HidDeviceTest, ReportsOfTheWrongLengthAreCutOrPassedAsTheyCame)
{
    auto dev = checkOut(Veltrano());
    dev->SetOnData(recorder());
    ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));
    struct Case {
        std::size_t length;
        std::size_t expectedSize;
    };
    // Each pair gives the length sent and the payload expected: a report longer than 65 bytes is
    // cut to 64, and a shorter one loses only its ID byte, so 10 becomes 9 and 1 becomes 0.
    const Case cases[] = {{70, 64}, {65, 64}, {10, 9}, {1, 0}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> report(c.length, 0xAB);
        // Report ID 2 for every case.
        report[0] = 2;
        bus.input(identity, report);
    }
    bus.input(identity, {}); // a read without data is dropped
    bus.input(identity, {3, 1, 2});
    ASSERT_TRUE(drainUntil([&] { return received.size() == 5; }));
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].length);
        EXPECT_EQ(received[i].reportId, 2);
        EXPECT_EQ(received[i].bytes.size(), cases[i].expectedSize);
    }
    // The fifth delivery is the {3, 1, 2} report, because the empty read was dropped.
    EXPECT_EQ(received[4].reportId, 3);
}

TEST_F(HidDeviceTest, AReadThatCannotStartIsRetriedAtMostEverySleepTime)
{
    InterfaceProfile profile = Veltrano();
    // The read side cannot be opened, so each attempt to start reading fails with EACCES.
    profile.openReadError = EACCES;
    auto dev = checkOut(profile);
    std::vector<std::uint32_t> errors;
    dev->SetOnDataError([&](THidDevice*, std::uint32_t e) { errors.push_back(e); });
    const auto start = std::chrono::steady_clock::now();
    dev->SetOnData(recorder());
    // Drains for one second with a condition that never holds, to collect the retries.
    drainUntil([] { return false; }, 1000ms);
    const auto spent = std::chrono::steady_clock::now() - start;
    ASSERT_GE(errors.size(), 3u);
    // One at once, then one per 100 ms: not a flood.
    EXPECT_LE(errors.size(), static_cast<std::size_t>(spent / 100ms) + 2);
    // Clearing OnData stops the retrying thread.
    dev->SetOnData(nullptr);
    for (std::uint32_t e : errors)
        EXPECT_EQ(e, static_cast<std::uint32_t>(EACCES));
    EXPECT_FALSE(dev->IsReading());
    const std::size_t seen = errors.size();
    handoff.drain();
    // No error was left queued after the thread stopped.
    EXPECT_EQ(errors.size(), seen) << "nothing after the thread stopped";
}

TEST_F(HidDeviceTest, ADeviceThatVanishesMidReadReportsErrorsUntilHandedBack)
{
    auto dev = checkOut(Veltrano());
    std::vector<std::uint32_t> errors;
    dev->SetOnDataError([&](THidDevice*, std::uint32_t e) { errors.push_back(e); });
    dev->SetOnData(recorder());
    ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));
    // Pulled while the read thread is waiting for data.
    bus.unplug(identity);
    ASSERT_TRUE(drainUntil([&] { return !dev->IsPluggedIn() && !errors.empty(); }));
    for (std::uint32_t e : errors)
        EXPECT_EQ(e, static_cast<std::uint32_t>(ENODEV));
    dev.reset();
    // Handing back the unplugged device removes it, which leaves an empty list.
    EXPECT_EQ(ctl->Count(), 0);
}

TEST_F(HidDeviceTest, StoppingAReadThreadWaitingInAHandoffEndsWithoutDeadlock)
{
    auto dev = checkOut(Veltrano());
    ASSERT_NE(dev, nullptr);
    // Repeated 200 times because the deadlock depends on timing.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        received.clear();
        dev->SetOnData(recorder());
        ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));
        // Taken before the input, so the wait below sees the read thread's own hand-off.
        const int seen = wakeupCount();
        bus.input(identity, std::vector<std::uint8_t>(65, 1));
        ASSERT_TRUE(waitForWakeup(seen)); // the thread now waits for the main thread
        dev->SetOnData(nullptr);          // must run that delivery, then end
        EXPECT_FALSE(dev->IsReading());
        // The pending delivery ran exactly once before the thread ended.
        EXPECT_EQ(received.size(), 1u);
    }
}

TEST_F(HidDeviceTest, AHandlerMayStopOrHandBackItsOwnDevice)
{
    auto dev = checkOut(Veltrano());
    int calls = 0;
    dev->SetOnData([&](THidDevice* d, std::uint8_t, const std::uint8_t*, std::uint16_t) {
        ++calls;
        // Stops reading from inside its own delivery.
        d->SetOnData(nullptr);
    });
    ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));
    bus.input(identity, {0, 1});
    ASSERT_TRUE(drainUntil([&] { return calls == 1; }));
    EXPECT_FALSE(dev->IsReading());

    // Ownership passes to the handler, which deletes the device to hand it back.
    THidDevice* raw = dev.release();
    raw->SetOnData([&](THidDevice* d, std::uint8_t, const std::uint8_t*, std::uint16_t) {
        ++calls;
        delete d; // hands it back from inside its own delivery
    });
    ASSERT_TRUE(bus.waitForReaders(identity, 1, 10s));
    bus.input(identity, {0, 2});
    // The device's deletion inside the delivery leaves no checked-out device once the hand-off has
    // drained.
    ASSERT_TRUE(drainUntil([&] { return calls == 2 && ctl->NumCheckedOutDevices() == 0; }));
    ASSERT_EQ(ctl->Count(), 1);
    // The entry is a new checked-in object that replaced the deleted one.
    EXPECT_FALSE(ctl->Items(0)->IsCheckedOut());
    // The orphaned thread lets go of its reader once it has ended.
    ASSERT_TRUE(bus.waitForReaders(identity, 0, 10s));
}

} // namespace
} // namespace vms::hid::test
