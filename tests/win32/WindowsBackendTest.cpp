// The Windows back end against the system's own SetupAPI and hid.dll. Under
// wine these find wine's virtual HID mouse and keyboard; the tests that rely
// on them are skipped elsewhere.

#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"
#include "hid/platform/windows/WindowsPlatform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dbt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using namespace vms::hid;
using namespace vms::hid::platform;
using windows_backend::makeWindowsPlatform;

bool underWine()
{
    // Wine's ntdll exports wine_get_version and Windows' does not, so finding that export tells
    // the two apart.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body.
#define REQUIRE_WINE()                                                                             \
    if (!underWine()) {                                                                            \
        GTEST_SKIP() << "needs wine's virtual HID devices";                                        \
    }

std::string narrow(const std::u16string& text)
{
    // Each UTF-16 unit is cut to one char, which is enough for the ASCII texts these tests
    // compare.
    return std::string(text.begin(), text.end());
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so it never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// wine's virtual mouse and keyboard, vendor 845E.
const char kWineMouse[] = "HID\\VID_845E&PID_0001\\";
const char kWineKeyboard[] = "HID\\VID_845E&PID_0002\\";

std::string pathOf(Platform& platform, const std::string& identityPrefix)
{
    // The first interface whose identity starts with the prefix wins; an empty path means none was
    // found, which callers assert against.
    for (const InterfaceId& id : platform.enumerate())
        if (startsWith(id.identity, identityPrefix))
            return id.path;
    return {};
}

// Runs this thread's window messages until `message` arrives (posted by the
// test after the ones it wants delivered).
void pumpUntil(UINT message)
{
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on failure, and both end the loop. Posted messages
    // arrive in order, so those posted before the marker are dispatched first.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == message)
            return;
        // Thread messages have no window, so dispatching them calls nothing.
        DispatchMessageW(&msg);
    }
}

TEST(WindowsBackend, ListsTheHidInterfacesWithInstanceAndPath)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    ASSERT_TRUE(platform->available());
    const std::vector<InterfaceId> first = platform->enumerate();
    EXPECT_EQ(platform->enumerate(), first) << "a second scan lists the same, in the same order";
    std::set<std::string> identities;
    for (const InterfaceId& id : first) {
        // Every listed path is a HID device-interface path of the form \\?\hid#...
        EXPECT_TRUE(startsWith(id.path, "\\\\?\\hid#")) << id.path;
        identities.insert(id.identity);
    }
    // Equal sizes mean no two interfaces share an identity.
    EXPECT_EQ(identities.size(), first.size()) << "identities tell interfaces apart";
    EXPECT_FALSE(pathOf(*platform, kWineMouse).empty());
    EXPECT_FALSE(pathOf(*platform, kWineKeyboard).empty());
}

TEST(WindowsBackend, QueriesGoThroughHidDll)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    const std::string path = pathOf(*platform, kWineMouse);
    ASSERT_FALSE(path.empty());
    // Both open modes must answer the same queries the same way; only writing differs.
    for (OpenMode mode : {OpenMode::ReadWrite, OpenMode::QueryOnly}) {
        SCOPED_TRACE(mode == OpenMode::ReadWrite ? "read/write" : "query only");
        ErrorCode err = NoError;
        auto handle = platform->open(path, mode, err);
        ASSERT_TRUE(handle) << err;
        EXPECT_EQ(handle->mode(), mode);

        Attributes attributes;
        ASSERT_TRUE(handle->attributes(attributes, err)) << err;
        EXPECT_EQ(attributes.VendorID, 0x845E);
        EXPECT_EQ(attributes.ProductID, 0x0001);

        ReportLengths lengths;
        ASSERT_TRUE(handle->reportLengths(lengths, err)) << err;
        EXPECT_EQ(lengths.UsagePage, 1);
        EXPECT_EQ(lengths.Usage, 2);
        // A mouse report of one data byte is listed as 2 bytes.
        EXPECT_EQ(lengths.InputReportByteLength, 2) << "the report ID byte included";
        EXPECT_EQ(lengths.OutputReportByteLength, 0);

        // The buffer is filled with 0xFFFF so the NUL the call writes can be found; the text is
        // taken up to that NUL.
        std::u16string buffer(254, u'\xFFFF');
        ASSERT_TRUE(handle->string(StringKind::Product, buffer, err)) << err;
        EXPECT_EQ(narrow(buffer.substr(0, buffer.find(u'\0'))), "Wine HID mouse");
        ASSERT_TRUE(handle->string(StringKind::Manufacturer, buffer, err)) << err;
        EXPECT_EQ(narrow(buffer.substr(0, buffer.find(u'\0'))), "The Wine Project");

        // wine's devices have no language list: the failure and its code reach the layer.
        std::u16string languages(254, u'\xFFFF');
        err = NoError;
        EXPECT_FALSE(handle->indexedString(0, languages, err));
        EXPECT_NE(err, NoError);
        EXPECT_EQ(languages[0], u'\xFFFF') << "a failed request leaves the buffer as it was";

        // No output report on a mouse; a query-only handle may not write at all.
        const std::uint8_t report[2] = {0, 0};
        err = NoError;
        EXPECT_FALSE(handle->write(report, err));
        // A query-only handle is refused with access denied, while a read/write handle reaches the
        // device and fails because the mouse has no output report.
        EXPECT_EQ(err, mode == OpenMode::QueryOnly ? ErrorCode{ERROR_ACCESS_DENIED}
                                                   : ErrorCode{ERROR_INVALID_PARAMETER});
    }
}

TEST(WindowsBackend, AMissingPathFailsWithTheSystemsCode)
{
    auto platform = makeWindowsPlatform();
    // A well-formed HID path that names no device, so the open fails on the system's side.
    const std::string path =
        "\\\\?\\hid#vid_0000&pid_0000#none#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    ErrorCode err = NoError;
    EXPECT_FALSE(platform->open(path, OpenMode::QueryOnly, err));
    EXPECT_NE(err, NoError);
    err = NoError;
    EXPECT_FALSE(platform->openRead(path, err));
    EXPECT_NE(err, NoError);
    err = NoError;
    EXPECT_FALSE(platform->open("", OpenMode::QueryOnly, err));
    // An empty path fails with ERROR_FILE_NOT_FOUND in particular.
    EXPECT_EQ(err, ErrorCode{ERROR_FILE_NOT_FOUND});
}

TEST(WindowsBackend, AFailureOnAHandleWhoseDeviceLeftIsGone)
{
    // wine fails the read pending at an unplug with "Access denied" a few
    // milliseconds before it lists the device as removed: on a handle
    // already open that is the unplug, whatever the list says yet.
    struct Case {
        DWORD code;
        bool present;
        ReadResult result;
        ErrorCode err;
        bool asked;
    };
    // Each case gives the read's error code, what the presence check would say, the expected
    // result and error, and whether the check must be consulted. Access denied and the two
    // not-connected codes mean gone without asking; a general failure asks and stays an error
    // while present; an aborted read asks and is gone when absent.
    const Case cases[] = {
        {ERROR_ACCESS_DENIED, false, ReadResult::Gone, windows_backend::kGoneError, false},
        {ERROR_ACCESS_DENIED, true, ReadResult::Gone, windows_backend::kGoneError, false},
        {ERROR_GEN_FAILURE, true, ReadResult::Error, ERROR_GEN_FAILURE, true},
        {ERROR_OPERATION_ABORTED, false, ReadResult::Gone, windows_backend::kGoneError, true},
        {ERROR_DEVICE_NOT_CONNECTED, true, ReadResult::Gone, windows_backend::kGoneError, false},
        {ERROR_DEV_NOT_EXIST, true, ReadResult::Gone, windows_backend::kGoneError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.present ? " present" : " gone"));
        bool asked = false;
        ErrorCode err = NoError;
        // The lambda records whether classifyReadFailure consulted it, so the order of its checks
        // is tested too.
        EXPECT_EQ(windows_backend::classifyReadFailure(
                      c.code,
                      [&] {
                          asked = true;
                          return c.present;
                      },
                      err),
                  c.result);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(asked, c.asked);
    }
    auto platform = makeWindowsPlatform();
    // isGone recognises the back end's own gone code, not the raw access-denied code it replaces.
    EXPECT_TRUE(platform->isGone(windows_backend::kGoneError));
    EXPECT_FALSE(platform->isGone(ERROR_ACCESS_DENIED));
}

TEST(WindowsBackend, AReadWaitsUntilCancelledAndStaysCancelled)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    const std::string path = pathOf(*platform, kWineKeyboard);
    ASSERT_FALSE(path.empty());
    ErrorCode err = NoError;
    std::shared_ptr<ReadHandle> reader = platform->openRead(path, err);
    ASSERT_TRUE(reader) << err;

    // The handle is captured by value, so the shared reader stays alive while the read blocks on
    // another thread.
    auto pending = std::async(std::launch::async, [reader] {
        std::uint8_t buffer[14];
        std::size_t count = 0;
        ErrorCode readErr = NoError;
        return reader->read(buffer, count, readErr);
    });
    // Nobody types on wine's keyboard: the read must still be waiting.
    EXPECT_EQ(pending.wait_for(300ms), std::future_status::timeout);
    reader->cancel();
    // The 10 s bound turns a cancel that never lands into a test failure rather than a hang.
    ASSERT_EQ(pending.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pending.get(), ReadResult::Cancelled);

    std::uint8_t buffer[14];
    std::size_t count = 0;
    // After a cancel, later reads return Cancelled at once with no data.
    EXPECT_EQ(reader->read(buffer, count, err), ReadResult::Cancelled);
    EXPECT_EQ(count, 0u);
}

TEST(WindowsBackend, TheNotificationWindowCallsTheListenerOnItsOwnThread)
{
    auto platform = makeWindowsPlatform();
    ASSERT_TRUE(platform->available());
    HWND window = static_cast<HWND>(platform->notificationWindow());
    ASSERT_NE(window, nullptr);
    // The window belongs to the thread that made the platform, so its messages are handled only
    // while that thread pumps.
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());

    std::vector<DWORD> calls;
    platform->setChangeListener([&] { calls.push_back(GetCurrentThreadId()); });
    // Three kinds announce a change; a configuration change does not. The
    // system sends arrivals and removals with a record, which cannot be posted.
    DEV_BROADCAST_DEVICEINTERFACE_W record{};
    record.dbcc_size = sizeof record;
    record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    const auto recordParam = reinterpret_cast<LPARAM>(&record);
    PostMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    PostMessageW(window, WM_DEVICECHANGE, DBT_CONFIGCHANGED, 0);
    // The marker goes to the thread queue after the two window messages, so pumpUntil stops only
    // once both have been dispatched.
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    pumpUntil(WM_APP);
    // SendMessageW to a window of the calling thread calls its procedure directly, so the pointer
    // to the local record stays valid for the call and no pumping is needed.
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, recordParam);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, recordParam);
    // Exactly three calls: nodes changed, arrival and removal, each on this thread.
    EXPECT_EQ(calls, std::vector<DWORD>(3, GetCurrentThreadId()));

    // An empty function clears the listener.
    platform->setChangeListener({});
    PostMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    pumpUntil(WM_APP);
    EXPECT_EQ(calls.size(), 3u) << "a cleared listener is not called";
}

TEST(WindowsBackend, AnInterfaceAnnouncedRemovedIsANewOneWhenListedAgain)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    const auto identityOf = [&](const std::string& prefix) {
        for (const InterfaceId& id : platform->enumerate())
            if (startsWith(id.identity, prefix))
                return id;
        // An empty InterfaceId when nothing matches, so the path check below fails plainly.
        return InterfaceId{};
    };
    const InterfaceId keyboard = identityOf(kWineKeyboard);
    const InterfaceId mouse = identityOf(kWineMouse);
    ASSERT_FALSE(keyboard.path.empty());

    // The system names the path in capitals; a notice cut short names none.
    std::wstring name;
    // The path is upper-cased; the test then expects the keyboard to be matched, so the name is
    // compared regardless of case.
    for (char c : keyboard.path)
        name.push_back(static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c))));
    // Room for the header up to dbcc_name, then the name and its NUL; the vector zero-fills, so
    // the NUL is already there.
    std::vector<std::uint8_t> notice(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                     (name.size() + 1) * sizeof(wchar_t));
    auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(notice.data());
    record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::copy(name.begin(), name.end(), record->dbcc_name);
    HWND window = static_cast<HWND>(platform->notificationWindow());
    const auto announce = [&](DWORD size) {
        record->dbcc_size = size;
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                     reinterpret_cast<LPARAM>(record));
    };

    // A size ending at dbcc_name carries no name, so no identity may change.
    announce(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name));
    EXPECT_EQ(identityOf(kWineKeyboard), keyboard) << "a notice without a name";
    // The full notice names the keyboard, so its identity is replaced by the next scan.
    announce(static_cast<DWORD>(notice.size()));
    const InterfaceId again = identityOf(kWineKeyboard);
    EXPECT_EQ(again.path, keyboard.path);
    // Same path but a new identity: listeners treat it as a new interface.
    EXPECT_NE(again.identity, keyboard.identity);
    EXPECT_EQ(identityOf(kWineKeyboard), again) << "stable until the next removal";
    EXPECT_EQ(identityOf(kWineMouse), mouse) << "the others keep theirs";
}

TEST(WindowsBackend, TwoPlatformsEachHaveTheirOwnWindow)
{
    auto first = makeWindowsPlatform();
    auto second = makeWindowsPlatform();
    ASSERT_NE(first->notificationWindow(), nullptr);
    ASSERT_NE(second->notificationWindow(), nullptr);
    // Each platform owns its own window; destroying one must not touch the other's.
    EXPECT_NE(first->notificationWindow(), second->notificationWindow());
    HWND gone = static_cast<HWND>(first->notificationWindow());
    first.reset();
    // Destroying the platform destroys its window.
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(second->notificationWindow())));
}

TEST(WindowsBackend, ErrorTextsAreOneLineWithoutTrailingFullStop)
{
    auto platform = makeWindowsPlatform();
    // Whatever the system's wording, no text of a code ends in a blank, a
    // full stop or a control character, nor holds a line break.
    for (ErrorCode code = 0; code < 1300; ++code) {
        const std::string text = platform->errorMessage(code);
        if (text.empty())
            continue;
        EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << code << ": " << text;
        EXPECT_NE(text.back(), '.') << code << ": " << text;
        EXPECT_NE(text.back(), ' ') << code << ": " << text;
    }
    // A code the system cannot format yields an empty string rather than a placeholder.
    EXPECT_EQ(platform->errorMessage(0xDEADBEEF), "") << "a code without a text";
    if (underWine()) {
        EXPECT_EQ(platform->errorMessage(ERROR_FILE_NOT_FOUND), "File not found");
        EXPECT_EQ(platform->errorMessage(ERROR_DEVICE_NOT_CONNECTED),
                  "The device is not connected");
    }
}

TEST(WindowsBackend, OneLineMessage)
{
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // Trailing dots, blanks and control characters are stripped repeatedly; an inner line break or
    // a run of control characters becomes one space; inner full stops are kept; 300 characters are
    // cut to 256.
    const Case cases[] = {
        {u"Access is denied.\r\n", u"Access is denied"},
        {u"The device is not ready. \r\n", u"The device is not ready"},
        {u"Trailing dots...\t\r\n..", u"Trailing dots"},
        {u"First line.\r\nSecond line.\r\n", u"First line. Second line"},
        {u"Bell\a\ainside", u"Bell inside"},
        {u"Version 1.0 stays", u"Version 1.0 stays"},
        {u". \r\n", u""},
        {u"", u""},
        {std::u16string(300, u'x'), std::u16string(256, u'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows_backend::oneLineMessage(c.in), c.out) << narrow(c.in);
}

TEST(WindowsBackend, LanguageNamesFromTheSystem)
{
    auto platform = makeWindowsPlatform();
    ASSERT_TRUE(platform->languageName(0x0409).has_value());
    if (underWine()) {
        EXPECT_EQ(narrow(*platform->languageName(0x0409)), "English (United States)");
    }
    // The neutral ids stand for this machine's own language, not the device's.
    for (std::uint16_t id : {0x0000, 0x0400, 0x0800, 0x0C00, 0x1000, 0x00FF, 0xFFFF})
        EXPECT_FALSE(platform->languageName(id).has_value()) << std::hex << id;
}

// A virtual interface whose language names come from the Windows back end.
class NamesFromWindows : public virt::VirtualBus
{
public:
    std::optional<std::u16string> languageName(std::uint16_t langId) override
    {
        // Forwards to the Windows back end, so the virtual device's language names come from the
        // system.
        return windows->languageName(langId);
    }
    std::unique_ptr<windows_backend::WindowsPlatform> windows = makeWindowsPlatform();
};

TEST(WindowsBackend, ADeviceNamesItsLanguagesOrTheirIds)
{
    REQUIRE_WINE();
    NamesFromWindows bus;
    virt::InterfaceProfile profile;
    profile.attributes = {0x1234, 0x0001, 0x0100};
    profile.lengths = {1, 0xFF00, 65, 65, 0};
    profile.product = u"Veltrano 8";
    // 0x0409 has a system name; 0x00FF and 0x0400 do not, so the controller shows their ids in
    // lowercase hex.
    profile.languages = {0x0409, 0x00FF, 0x0400};
    bus.plug(profile);
    MainThreadHandoff handoff;
    THidDeviceController controller(bus, handoff);
    // Draining runs the queued initial scan, so the plugged interface is listed before
    // CheckOutByIndex(0).
    handoff.drain();
    std::unique_ptr<THidDevice> device = controller.CheckOutByIndex(0);
    ASSERT_TRUE(device);
    std::vector<std::string> names;
    for (const std::u16string& name : device->LanguageStrings())
        names.push_back(narrow(name));
    EXPECT_EQ(names, (std::vector<std::string>{"English (United States)", "unknown Locale ID $00ff",
                                               "unknown Locale ID $0400"}));
}

TEST(WindowsBackend, TheControllerFindsWineDevicesAndScansOnAWindowMessage)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    MainThreadHandoff handoff;
    THidDeviceController controller(*platform, handoff);
    int changes = 0;
    std::vector<std::string> arrivals;
    controller.SetOnArrival([&](THidDevice* d) { arrivals.push_back(narrow(d->ProductName())); });
    // Construction queues one hand-off; draining it runs the first scan and reports each arrival.
    EXPECT_EQ(handoff.drain(), 1u);
    controller.SetOnDeviceChange([&] { ++changes; });
    // Setting the handler scanned again, still under the initial notification.
    EXPECT_EQ(changes, 1);
    changes = 0;
    EXPECT_NE(std::find(arrivals.begin(), arrivals.end(), "Wine HID mouse"), arrivals.end());
    EXPECT_NE(std::find(arrivals.begin(), arrivals.end(), "Wine HID keyboard"), arrivals.end());
    // Every interface the platform lists is held by the controller.
    EXPECT_EQ(controller.Count(), static_cast<int>(platform->enumerate().size()));

    // The window's message reaches the controller through the hand-off.
    PostMessageW(static_cast<HWND>(platform->notificationWindow()), WM_DEVICECHANGE,
                 DBT_DEVNODES_CHANGED, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    pumpUntil(WM_APP);
    // The device-change message queues exactly one hand-off, which rescans.
    EXPECT_EQ(handoff.drain(), 1u);
    EXPECT_EQ(changes, 0) << "the same interfaces: no event";
}

TEST(WindowsBackend, AReadingDeviceIsHandedBackWithoutHanging)
{
    REQUIRE_WINE();
    auto platform = makeWindowsPlatform();
    MainThreadHandoff handoff;
    THidDeviceController controller(*platform, handoff);
    handoff.drain();
    int keyboard = -1;
    for (int i = 0; i < controller.Count(); ++i)
        if (startsWith(controller.Items(i)->PnPInfo().DeviceID(), kWineKeyboard))
            keyboard = i;
    ASSERT_GE(keyboard, 0);
    std::unique_ptr<THidDevice> device = controller.CheckOutByIndex(keyboard);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->HasReadWriteAccess());
    // Setting a data handler starts the read thread.
    device->SetOnData([](THidDevice*, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    EXPECT_TRUE(device->IsReading());
    // Stopping the read thread cancels its pending overlapped read.
    device.reset();
    // Destroying the checked-out device returns it to the controller, so none stay checked out.
    EXPECT_EQ(controller.NumCheckedOutDevices(), 0);
    EXPECT_EQ(controller.NumCheckedInDevices(), controller.Count());
}

// Forwards to the system's libraries, except for one library or entry point.
class LibrariesWithout : public windows_backend::SystemLibraries
{
public:
    explicit LibrariesWithout(std::string missing) : m_missing(std::move(missing)) {}

    EntryPoint entryPoint(const std::wstring& library, const char* name) override
    {
        const std::string libraryName(library.begin(), library.end());
        // A library or entry-point name equal to m_missing gives nullptr; library names are
        // narrowed to char before comparing.
        if (libraryName == m_missing || name == m_missing)
            return nullptr;
        return m_system->entryPoint(library, name);
    }

private:
    std::string m_missing;
    // Every other name is resolved by the real system loader.
    std::unique_ptr<SystemLibraries> m_system = windows_backend::loadSystemLibraries();
};

TEST(WindowsBackend, WithoutAnEntryPointNothingIsEverFoundOrAnnounced)
{
    // Each missing piece alone must leave the whole platform unavailable.
    for (const char* missing : {"hid.dll", "setupapi.dll", "HidD_GetIndexedString", "HidP_GetCaps",
                                "SetupDiGetClassDevsW", "SetupDiGetDeviceInstanceIdW"}) {
        SCOPED_TRACE(missing);
        auto platform = makeWindowsPlatform(std::make_unique<LibrariesWithout>(missing));
        EXPECT_FALSE(platform->available());
        EXPECT_EQ(platform->notificationWindow(), nullptr);
        EXPECT_TRUE(platform->enumerate().empty());
        ErrorCode err = NoError;
        EXPECT_FALSE(platform->open("\\\\?\\hid#anything", OpenMode::QueryOnly, err));

        MainThreadHandoff handoff;
        THidDeviceController controller(*platform, handoff);
        int events = 0;
        controller.SetOnArrival([&](THidDevice*) { ++events; });
        // An unavailable platform queues no initial scan, so no arrivals are ever reported.
        EXPECT_EQ(handoff.drain(), 0u) << "no initial notification";
        controller.SetOnDeviceChange([&] { ++events; });
        EXPECT_EQ(events, 0);
        EXPECT_EQ(controller.Count(), 0);
    }
}

} // namespace
