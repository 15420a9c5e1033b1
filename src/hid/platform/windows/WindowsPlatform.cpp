/*
 * The Windows back end of the HID platform layer. At construction it loads the SetupAPI and
 * hid.dll entry points from the system folder. If any entry point is missing, the platform reports
 * itself unavailable and every open fails with ERROR_MOD_NOT_FOUND. Enumeration walks the present
 * HID interfaces and gives each a path and an identity; the identity gets a "#n" suffix from the
 * removal counts that the message-only window's WM_DEVICECHANGE handler records. Device and read
 * handles keep a presence check that reopens the path and rescans the list, which lets a failure
 * be classed as the device's going (kGoneError); they refer back to the platform, so it must
 * outlive them.
 */
#include "hid/platform/windows/WindowsPlatform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dbt.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace vms::hid::platform::windows_backend
{

// The char16_t buffers of string(), errorMessage() and languageName() are reinterpreted as
// wchar_t, which holds only where wchar_t is 16 bits wide.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 strings are passed through as they are");
// isGone() and classifyReadFailure() compare against kGoneError, so it must be the very code the
// system gives for a device that is not connected.
static_assert(kGoneError == ERROR_DEVICE_NOT_CONNECTED);

namespace
{

// Converts with two calls: the first sizes the output and the second fills it. The length is
// passed explicitly, so no terminator is written or counted; for example, L"ab" gives size 2.
// Empty input or a failed conversion gives an empty string, which callers treat as no path.
std::string toUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    // Bounds the count so that it fits in an int; any text beyond 65536 units is not converted.
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 65536));
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

// The reverse of toUtf8, with the same two-call sizing; it gives an empty result on empty input or
// failure.
std::wstring toWide(const std::string& text)
{
    if (text.empty())
        return {};
    // Bounds the byte count to 65536 so that it fits in an int.
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), 65536));
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

// Reads the calling thread's last error, so it must run straight after the failing call, before
// any other system call can overwrite it.
ErrorCode lastError()
{
    return static_cast<ErrorCode>(::GetLastError());
}

// A failure on a handle is the device's going when the system says so, or
// when the device is no longer there to ask. "Access denied" on a handle
// opened to read and write is one too: access was granted at the open, and
// wine fails the read pending at an unplug so while it still lists the
// device. A query-only handle is refused writes from the start.
bool deviceGone(ErrorCode code, const std::function<bool()>& present, bool accessGranted = true)
{
    // The code alone settles these cases. Access denied counts only when accessGranted is true; a
    // query-only write passes false and falls through to the presence check.
    if (code == ERROR_DEVICE_NOT_CONNECTED || code == ERROR_DEV_NOT_EXIST ||
        (accessGranted && code == ERROR_ACCESS_DENIED))
        return true;
    // An empty std::function tests false here, so without a check the answer is false. The check
    // reopens the path and rescans the list, so it runs only when the code has not already settled
    // the question.
    return present && !present();
}

// The HID interface class, for when hid.dll cannot tell it.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// Loads each library at most once and caches the module, including a failed load stored as null,
// so a missing DLL is not retried. Modules are freed only on destruction, so every entry point
// handed out stays valid for as long as this object lives.
class SystemFolderLibraries final : public SystemLibraries
{
public:
    ~SystemFolderLibraries() override
    {
        for (auto& [name, module] : m_modules)
            if (module)
                FreeLibrary(module);
    }

    EntryPoint entryPoint(const std::wstring& library, const char* name) override
    {
        auto it = m_modules.find(library);
        if (it == m_modules.end()) {
            // Only the system folder: a DLL of the same name beside the
            // program or in the working folder is never picked up.
            HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            // A null module is cached as well, so the next lookup in that library returns null
            // without loading again.
            it = m_modules.emplace(library, module).first;
        }
        if (!it->second)
            return nullptr;
        return reinterpret_cast<EntryPoint>(GetProcAddress(it->second, name));
    }

private:
    std::map<std::wstring, HMODULE> m_modules;
};

// Every entry point the back end calls; all of them or none.
struct Api {
    // Each field is typed from the system declaration with decltype, so a resolved address is
    // called with exactly the declared signature.
    decltype(&::SetupDiGetClassDevsW) GetClassDevs = nullptr;
    decltype(&::SetupDiEnumDeviceInterfaces) EnumDeviceInterfaces = nullptr;
    decltype(&::SetupDiGetDeviceInterfaceDetailW) GetDeviceInterfaceDetail = nullptr;
    decltype(&::SetupDiGetDeviceInstanceIdW) GetDeviceInstanceId = nullptr;
    decltype(&::SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;

    decltype(&::HidD_GetHidGuid) GetHidGuid = nullptr;
    decltype(&::HidD_GetAttributes) GetAttributes = nullptr;
    decltype(&::HidD_GetPreparsedData) GetPreparsedData = nullptr;
    decltype(&::HidD_FreePreparsedData) FreePreparsedData = nullptr;
    decltype(&::HidP_GetCaps) GetCaps = nullptr;
    decltype(&::HidD_GetManufacturerString) GetManufacturerString = nullptr;
    decltype(&::HidD_GetProductString) GetProductString = nullptr;
    decltype(&::HidD_GetSerialNumberString) GetSerialNumberString = nullptr;
    decltype(&::HidD_GetIndexedString) GetIndexedString = nullptr;
};

// Casts the untyped entry point to the field's own function pointer type and reports whether the
// name was found.
template <typename Function>
bool resolve(SystemLibraries& libraries, const std::wstring& library, const char* name,
             Function& out)
{
    out = reinterpret_cast<Function>(libraries.entryPoint(library, name));
    return out != nullptr;
}

// SetupAPI first, then hid.dll, as the layer has always loaded them.
bool resolveAll(SystemLibraries& libraries, Api& api)
{
    const std::wstring setupapi = L"setupapi.dll";
    const std::wstring hid = L"hid.dll";
    // && short-circuits, so the first missing name stops the lookups; when a SetupAPI name is
    // missing, hid.dll is never loaded.
    bool ok =
        resolve(libraries, setupapi, "SetupDiGetClassDevsW", api.GetClassDevs) &&
        resolve(libraries, setupapi, "SetupDiEnumDeviceInterfaces", api.EnumDeviceInterfaces) &&
        resolve(libraries, setupapi, "SetupDiGetDeviceInterfaceDetailW",
                api.GetDeviceInterfaceDetail) &&
        resolve(libraries, setupapi, "SetupDiGetDeviceInstanceIdW", api.GetDeviceInstanceId) &&
        resolve(libraries, setupapi, "SetupDiDestroyDeviceInfoList", api.DestroyDeviceInfoList);
    ok = ok && resolve(libraries, hid, "HidD_GetHidGuid", api.GetHidGuid) &&
         resolve(libraries, hid, "HidD_GetAttributes", api.GetAttributes) &&
         resolve(libraries, hid, "HidD_GetPreparsedData", api.GetPreparsedData) &&
         resolve(libraries, hid, "HidD_FreePreparsedData", api.FreePreparsedData) &&
         resolve(libraries, hid, "HidP_GetCaps", api.GetCaps) &&
         resolve(libraries, hid, "HidD_GetManufacturerString", api.GetManufacturerString) &&
         resolve(libraries, hid, "HidD_GetProductString", api.GetProductString) &&
         resolve(libraries, hid, "HidD_GetSerialNumberString", api.GetSerialNumberString) &&
         resolve(libraries, hid, "HidD_GetIndexedString", api.GetIndexedString);
    // A partial failure leaves no half-filled table behind: every field goes back to null.
    if (!ok)
        api = Api{};
    return ok;
}

// The device path of one interface of `set`, and its device info when asked.
std::wstring interfacePath(const Api& api, HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData,
                           SP_DEVINFO_DATA* info)
{
    // The first call, with no buffer, must fail with ERROR_INSUFFICIENT_BUFFER and report the
    // size. A success, any other error, a size no larger than the fixed header, or a size above 64
    // KiB gives an empty path.
    DWORD size = 0;
    if (api.GetDeviceInterfaceDetail(set, &interfaceData, nullptr, 0, &size, nullptr) ||
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        size <= offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) || size > 65536)
        return {};
    // 8-byte units: the record's alignment.
    std::vector<std::uint64_t> storage((size + 7) / 8 + 1, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // cbSize must be the size of the fixed record, not of the buffer; the system checks this
    // field.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api.GetDeviceInterfaceDetail(set, &interfaceData, detail, size, nullptr, info))
        return {};
    // The unit count comes from the reported size. For example, a size of 108 with DevicePath at
    // offset 4 gives 52 units, and wcsnlen stops at the terminator without reading past them.
    const std::size_t pathUnits =
        (size - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    return std::wstring(detail->DevicePath, wcsnlen(detail->DevicePath, pathUnits));
}

// Calls `visit` with each present HID interface until it returns false.
template <typename Visit> void forEachInterface(const Api& api, const GUID& hidGuid, Visit visit)
{
    // Asks only for interfaces that are present now. If the set cannot be built, visit is never
    // called.
    HDEVINFO set =
        api.GetClassDevs(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof interfaceData;
        // The loop ends when the index runs past the last interface (the call fails) or when visit
        // returns false; the set is destroyed in both cases.
        if (!api.EnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData) ||
            !visit(set, interfaceData))
            break;
    }
    api.DestroyDeviceInfoList(set);
}

// Owns one handle. Both INVALID_HANDLE_VALUE (what CreateFileW gives on failure) and null (what
// CreateEventW gives) count as no handle. release() hands ownership on and leaves this object
// empty, so its destructor closes nothing.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~FileHandle()
    {
        if (valid())
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }

private:
    HANDLE m_handle;
};

// Shared for reading and writing, existing only, as every HID client opens.
HANDLE openPath(const std::string& path, DWORD access, DWORD flags)
{
    const std::wstring wide = toWide(path);
    // An empty wide path, whether from empty input or a failed conversion, reports "file not
    // found" like a missing device, so the caller's lastError() still finds a code.
    if (wide.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

// Whether the interface at `path` is still there. A device on its way out
// fails the reads pending on it before it leaves the system's list (wine
// with "Access denied"), and refuses to be opened again from that moment.
bool interfacePresent(const Api& api, const GUID& hidGuid, const std::string& path)
{
    // Access 0 opens query-only: it needs no read or write right, yet it still fails for a device
    // that is on its way out.
    const FileHandle probe(openPath(path, 0, 0));
    if (!probe.valid())
        return false;
    const std::wstring wide = toWide(path);
    bool listed = false;
    // Stops at the first path that matches. listed stays false when nothing matches or the list
    // cannot be built.
    forEachInterface(api, hidGuid, [&](HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData) {
        const std::wstring other = interfacePath(api, set, interfaceData, nullptr);
        // The system's notices spell paths in capitals, its lists may not.
        listed = !other.empty() &&
                 CompareStringOrdinal(other.c_str(), -1, wide.c_str(), -1, TRUE) == CSTR_EQUAL;
        return !listed;
    });
    return listed;
}

using PresenceCheck = std::function<bool()>;

// The HidD string calls take a size in bytes. The count is capped at 4096 units: a 300-unit span
// gives 600 bytes, and a 5000-unit span gives 8192.
ULONG bufferBytes(std::span<char16_t> buffer)
{
    // The HID class driver refuses anything above its own limit anyway.
    return static_cast<ULONG>(std::min<std::size_t>(buffer.size(), 4096) * sizeof(wchar_t));
}

// One synchronous handle. m_api is held by reference, so the platform that created the handle must
// outlive it.
class WindowsDeviceHandle final : public DeviceHandle
{
public:
    WindowsDeviceHandle(const Api& api, HANDLE handle, OpenMode mode, PresenceCheck present)
        : m_api(api), m_handle(handle), m_mode(mode), m_present(std::move(present))
    {
    }

    OpenMode mode() const override { return m_mode; }

    bool attributes(Attributes& out, ErrorCode& err) override
    {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!m_api.GetAttributes(m_handle.get(), &attributes)) {
            err = lastError();
            return false;
        }
        out.VendorID = attributes.VendorID;
        out.ProductID = attributes.ProductID;
        out.VersionNumber = attributes.VersionNumber;
        return true;
    }

    bool reportLengths(ReportLengths& out, ErrorCode& err) override
    {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        // The preparsed data is freed straight after GetCaps and before the status is checked, so
        // a failed GetCaps still releases it.
        if (!m_api.GetPreparsedData(m_handle.get(), &preparsed)) {
            err = lastError();
            return false;
        }
        HIDP_CAPS caps{};
        const NTSTATUS status = m_api.GetCaps(preparsed, &caps);
        m_api.FreePreparsedData(preparsed);
        if (status != HIDP_STATUS_SUCCESS) {
            // A HidP failure is an NTSTATUS, not a system error code, so it is reported as
            // ERROR_INVALID_DATA.
            err = ERROR_INVALID_DATA;
            return false;
        }
        out.Usage = caps.Usage;
        out.UsagePage = caps.UsagePage;
        out.InputReportByteLength = caps.InputReportByteLength;
        out.OutputReportByteLength = caps.OutputReportByteLength;
        out.FeatureReportByteLength = caps.FeatureReportByteLength;
        return true;
    }

    bool string(StringKind kind, std::span<char16_t> buffer, ErrorCode& err) override
    {
        // An empty span is refused before the call, with the code the system uses for a buffer
        // that is too small.
        if (buffer.empty()) {
            err = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        // Any kind other than Manufacturer or Product asks for the serial number.
        auto* function = kind == StringKind::Manufacturer ? m_api.GetManufacturerString
                         : kind == StringKind::Product    ? m_api.GetProductString
                                                          : m_api.GetSerialNumberString;
        if (!function(m_handle.get(), buffer.data(), bufferBytes(buffer))) {
            err = lastError();
            return false;
        }
        return true;
    }

    bool indexedString(std::uint8_t index, std::span<char16_t> buffer, ErrorCode& err) override
    {
        if (buffer.empty()) {
            err = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        if (!m_api.GetIndexedString(m_handle.get(), index, buffer.data(), bufferBytes(buffer))) {
            err = lastError();
            return false;
        }
        return true;
    }

    bool write(std::span<const std::uint8_t> report, ErrorCode& err) override
    {
        DWORD written = 0;
        // A plain blocking write: the handle was opened without FILE_FLAG_OVERLAPPED, so no
        // OVERLAPPED is passed.
        if (!WriteFile(m_handle.get(), report.data(), static_cast<DWORD>(report.size()), &written,
                       nullptr)) {
            const ErrorCode code = lastError();
            // accessGranted is true only for ReadWrite opens, so a write refused on a query-only
            // handle is treated as gone only if the presence check finds the interface missing.
            err = deviceGone(code, m_present, m_mode == OpenMode::ReadWrite) ? kGoneError : code;
            return false;
        }
        return true;
    }

private:
    const Api& m_api;
    FileHandle m_handle;
    OpenMode m_mode;
    PresenceCheck m_present;
};

// An overlapped read on its own file handle with two manual-reset events. read() blocks until a
// report arrives or cancel() is called from another thread. The atomic flag catches a cancel that
// comes before a read starts; the event wakes a read that is already waiting.
class WindowsReadHandle final : public ReadHandle
{
public:
    WindowsReadHandle(HANDLE file, HANDLE readDone, HANDLE cancelled, PresenceCheck present)
        : m_file(file), m_readDone(readDone), m_cancelled(cancelled), m_present(std::move(present))
    {
    }

    ReadResult read(std::span<std::uint8_t> buffer, std::size_t& bytesRead, ErrorCode& err) override
    {
        bytesRead = 0;
        if (m_cancel.load())
            return ReadResult::Cancelled;
        OVERLAPPED overlapped{};
        overlapped.hEvent = m_readDone.get();
        // The event is manual-reset, so it must be cleared before each read or the last completion
        // would end the wait at once.
        ResetEvent(m_readDone.get());
        if (!ReadFile(m_file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                      &overlapped)) {
            const DWORD code = ::GetLastError();
            // Any immediate failure other than a pending read goes straight to classification; an
            // immediate success falls through to GetOverlappedResult below.
            if (code != ERROR_IO_PENDING)
                return failed(code, err);
            const HANDLE events[] = {m_readDone.get(), m_cancelled.get()};
            // Any result other than readDone, whether the cancel event or a failed wait, counts as
            // cancelled.
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
                // The buffer is ours again only once the system has let go.
                CancelIoEx(m_file.get(), &overlapped);
                DWORD ignored = 0;
                // Waits (TRUE) for the cancelled read to finish, so the system no longer writes
                // into the buffer or into the OVERLAPPED on this stack frame.
                GetOverlappedResult(m_file.get(), &overlapped, &ignored, TRUE);
                return ReadResult::Cancelled;
            }
        }
        DWORD count = 0;
        // FALSE: the read has already completed by this point, so there is nothing to wait for.
        if (!GetOverlappedResult(m_file.get(), &overlapped, &count, FALSE)) {
            // A report that fails alone (too long, say) is dropped; only a
            // device that went with it ends the reading.
            const ReadResult result = failed(::GetLastError(), err);
            // For example, ERROR_ACCESS_DENIED is Gone, which ends the reading. Another code while
            // the interface is still present gives Error, which becomes Empty, and the caller
            // reads again.
            return result == ReadResult::Error ? ReadResult::Empty : result;
        }
        if (count == 0)
            return ReadResult::Empty;
        bytesRead = std::min<std::size_t>(count, buffer.size());
        return ReadResult::Report;
    }

    // The flag is set before the event, so a read that wakes on the event, or starts after this
    // call, sees the cancel.
    void cancel() override
    {
        m_cancel.store(true);
        SetEvent(m_cancelled.get());
    }

private:
    // A failure after a cancel reports Cancelled, not a fault. Otherwise classifyReadFailure
    // decides, with access counted as granted, because this handle was opened for reading.
    ReadResult failed(ErrorCode code, ErrorCode& err)
    {
        if (m_cancel.load())
            return ReadResult::Cancelled;
        return classifyReadFailure(code, m_present, err);
    }

    FileHandle m_file;
    FileHandle m_readDone;
    FileHandle m_cancelled; // manual reset: stays set, so cancel() sticks
    PresenceCheck m_present;
    std::atomic<bool> m_cancel{false};
};

// Registered once per process; every platform instance creates its window from this same class.
const wchar_t kWindowClass[] = L"VeltranoMiniDeviceChange";

class WindowsPlatformImpl final : public WindowsPlatform
{
public:
    explicit WindowsPlatformImpl(std::unique_ptr<SystemLibraries> libraries)
        : m_libraries(std::move(libraries))
    {
        // Null libraries or any missing entry point leave the platform unavailable: no window is
        // created, enumerate() returns nothing, and opens fail.
        m_present = m_libraries && resolveAll(*m_libraries, m_api);
        if (!m_present)
            return;
        // Overwrites the built-in class GUID with hid.dll's answer; both the enumeration and the
        // notification filter use this value.
        m_api.GetHidGuid(&m_hidGuid);
        createWindow();
    }

    ~WindowsPlatformImpl() override
    {
        // Unregisters the notifications before destroying the window that receives them.
        if (m_notification)
            UnregisterDeviceNotification(m_notification);
        if (m_window)
            DestroyWindow(m_window);
    }

    bool available() const override { return m_present; }
    void* notificationWindow() const override { return m_window; }

    std::vector<InterfaceId> enumerate() override
    {
        std::vector<InterfaceId> found;
        if (!m_present)
            return found;
        forEachInterface(m_api, m_hidGuid,
                         [&](HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData) {
                             // An interface whose path cannot be read is skipped, and the walk
                             // goes on (true).
                             if (auto id = describe(set, interfaceData))
                                 found.push_back(std::move(*id));
                             return true;
                         });
        return found;
    }

    bool isGone(ErrorCode code) const override { return code == kGoneError; }

    std::unique_ptr<DeviceHandle> open(const std::string& path, OpenMode mode,
                                       ErrorCode& err) override
    {
        if (!m_present) {
            err = ERROR_MOD_NOT_FOUND;
            return nullptr;
        }
        // Access 0 gives a query-only handle: attributes, lengths and strings work, but writes are
        // refused.
        const DWORD access = mode == OpenMode::ReadWrite ? GENERIC_READ | GENERIC_WRITE : 0;
        HANDLE handle = openPath(path, access, 0);
        if (handle == INVALID_HANDLE_VALUE) {
            err = lastError();
            return nullptr;
        }
        return std::make_unique<WindowsDeviceHandle>(m_api, handle, mode, presenceCheck(path));
    }

    std::unique_ptr<ReadHandle> openRead(const std::string& path, ErrorCode& err) override
    {
        if (!m_present) {
            err = ERROR_MOD_NOT_FOUND;
            return nullptr;
        }
        // A separate overlapped handle, so the read can be waited on together with the cancel
        // event.
        FileHandle file(openPath(path, GENERIC_READ, FILE_FLAG_OVERLAPPED));
        if (!file.valid()) {
            err = lastError();
            return nullptr;
        }
        // Both events are manual-reset (TRUE) and start unset.
        FileHandle readDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        FileHandle cancelled(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // On this early return, each FileHandle closes whatever was created so far.
        if (!readDone.valid() || !cancelled.valid()) {
            err = lastError();
            return nullptr;
        }
        // release() hands ownership to the read handle, so these locals close nothing.
        return std::make_unique<WindowsReadHandle>(file.release(), readDone.release(),
                                                   cancelled.release(), presenceCheck(path));
    }

    std::string errorMessage(ErrorCode code) override
    {
        wchar_t* buffer = nullptr;
        // The system allocates the buffer itself, which is why it is freed with LocalFree below.
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::u16string text;
        // The returned length excludes the terminator.
        if (length > 0 && buffer)
            text.assign(reinterpret_cast<const char16_t*>(buffer), length);
        if (buffer)
            LocalFree(buffer);
        const std::u16string line = oneLineMessage(std::move(text));
        return toUtf8(
            std::wstring_view(reinterpret_cast<const wchar_t*>(line.data()), line.size()));
    }

    std::optional<std::u16string> languageName(std::uint16_t langId) override
    {
        // The neutral ids (0x0000, 0x0400 the user's, 0x0800 the system's
        // and their kin) name no language: the system would answer with
        // this machine's own.
        if (PRIMARYLANGID(langId) == LANG_NEUTRAL)
            return std::nullopt;
        // One unit more than the 256 passed, so the name is always terminated.
        wchar_t name[257] = {};
        const int length =
            GetLocaleInfoW(MAKELCID(langId, SORT_DEFAULT), LOCALE_SLANGUAGE, name, 256);
        // The returned count includes the terminator, so 0 (a failure) or 1 (an empty name) gives
        // no name.
        if (length <= 1)
            return std::nullopt;
        const std::size_t size = wcsnlen(name, 256);
        return std::u16string(reinterpret_cast<const char16_t*>(name), size);
    }

    void setChangeListener(std::function<void()> listener) override
    {
        // Called from windowProcedure, on the thread that dispatches the message window's
        // messages.
        m_listener = std::move(listener);
    }

private:
    // The handles live no longer than the platform that opened them.
    PresenceCheck presenceCheck(const std::string& path) const
    {
        // Captures this and a copy of the path, so the check works only while this platform is
        // alive.
        return [this, path] { return interfacePresent(m_api, m_hidGuid, path); };
    }

    // The detail call also fills info for the instance-id lookup. The identity is the instance id,
    // or the path when the system gives none, plus a "#n" suffix once the folded path has had
    // removals announced.
    std::optional<InterfaceId> describe(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData)
    {
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        InterfaceId id;
        id.path = toUtf8(interfacePath(m_api, set, interfaceData, &info));
        if (id.path.empty())
            return std::nullopt;

        DWORD needed = 0;
        // A sizing call; needed counts units including the terminator.
        m_api.GetDeviceInstanceId(set, &info, nullptr, 0, &needed);
        if (needed > 0 && needed <= 32768) {
            std::wstring instance(needed, L'\0');
            // The c_str() view stops at the first null, so the terminator the system wrote is not
            // part of the identity.
            if (m_api.GetDeviceInstanceId(set, &info, instance.data(), needed, nullptr))
                id.identity = toUtf8(std::wstring_view(instance.c_str()));
        }
        // Every interface has an instance; should the system not tell it,
        // the path still tells one interface from another.
        if (id.identity.empty())
            id.identity = id.path;
        // The system names a unit plugged in again as before; were it out
        // and back between two scans, the scan would take it for the one
        // that never left.
        {
            std::lock_guard lock(m_removalsLock);
            // For example, an interface at path P has identity X until its first announced
            // removal. It is X#1 after that removal and X#2 after a second one, so a unit plugged
            // back in differs from the one listed before.
            const auto removed = m_removals.find(foldedPath(id.path));
            if (removed != m_removals.end())
                id.identity += "#" + std::to_string(removed->second);
        }
        return id;
    }

    // Paths in the notices are in capitals, those of the lists may not be.
    static std::string foldedPath(std::string path)
    {
        // ASCII letters only; every other byte, including the parts of UTF-8 sequences, is left as
        // it is.
        for (char& c : path)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return path;
    }

    void noteRemoval(LPARAM lParam)
    {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        // Only device-interface notices whose reported size reaches past the start of the name,
        // and is at most 64 KiB, are read; the name bound is computed from that size.
        if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
            header->dbch_size <= offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) ||
            header->dbch_size > 65536)
            return;
        const auto* notice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        const std::size_t units =
            (header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) /
            sizeof(wchar_t);
        const std::string path = foldedPath(
            toUtf8(std::wstring_view(notice->dbcc_name, wcsnlen(notice->dbcc_name, units))));
        if (path.empty())
            return;
        std::lock_guard lock(m_removalsLock);
        // Counts only grow; no entry is erased during the platform's life.
        ++m_removals[path];
    }

    void createWindow()
    {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // A static procedure; it finds its object through GWLP_USERDATA, which is set at
        // WM_NCCREATE.
        windowClass.lpfnWndProc = &WindowsPlatformImpl::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        // A second platform in the same program finds the class registered.
        RegisterClassExW(&windowClass);
        // Message-only: it gets the HID class's arrivals and removals it
        // registers for below, and needs no desktop.
        m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance, this);
        // Without the window no change notices arrive, but enumeration and opening still work.
        if (!m_window)
            return;
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        // Filtering on the HID class limits the interface arrivals and removals to HID interfaces.
        filter.dbcc_classguid = m_hidGuid;
        m_notification =
            RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // One of the first messages a window gets; it stores the this passed to CreateWindowExW.
        // Messages that come before it find a null pointer and go only to DefWindowProcW.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (message == WM_DEVICECHANGE) {
            auto* self =
                reinterpret_cast<WindowsPlatformImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // The removal is counted before the listener runs, so a scan the listener starts
            // already sees the new suffix.
            if (self && wParam == DBT_DEVICEREMOVECOMPLETE)
                self->noteRemoval(lParam);
            // All three events only tell the listener to rescan; it is given no details.
            if (self &&
                (wParam == DBT_DEVNODES_CHANGED || wParam == DBT_DEVICEARRIVAL ||
                 wParam == DBT_DEVICEREMOVECOMPLETE) &&
                self->m_listener)
                self->m_listener();
        }
        // Every message goes on to the default procedure, including WM_NCCREATE, whose TRUE answer
        // lets the window's creation go on.
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::unique_ptr<SystemLibraries> m_libraries;
    Api m_api;
    bool m_present = false;
    GUID m_hidGuid = kHidInterfaceClass;
    HWND m_window = nullptr;
    HDEVNOTIFY m_notification = nullptr;
    std::function<void()> m_listener;
    std::mutex m_removalsLock;
    std::map<std::string, unsigned> m_removals; // by folded path: removals announced
};

} // namespace

// Gone replaces the raw code with kGoneError; any other failure keeps the raw code. For example,
// ERROR_DEV_NOT_EXIST gives Gone with err set to kGoneError.
ReadResult classifyReadFailure(ErrorCode code, const std::function<bool()>& present, ErrorCode& err)
{
    if (deviceGone(code, present)) {
        err = kGoneError;
        return ReadResult::Gone;
    }
    err = code;
    return ReadResult::Error;
}

std::unique_ptr<SystemLibraries> loadSystemLibraries()
{
    // Each call returns a fresh loader with its own module cache.
    return std::make_unique<SystemFolderLibraries>();
}

std::unique_ptr<WindowsPlatform> makeWindowsPlatform(std::unique_ptr<SystemLibraries> libraries)
{
    // Never null, even when loading failed; available() tells whether the platform works.
    return std::make_unique<WindowsPlatformImpl>(std::move(libraries));
}

// Cuts the text to 256 units, turns each run of control characters (C0 and C1) into one blank, and
// trims trailing blanks and periods. For example, "The device is not connected.\r\n" becomes "The
// device is not connected".
std::u16string oneLineMessage(std::u16string text)
{
    if (text.size() > 256)
        text.resize(256);
    const auto isControl = [](char16_t c) { return c < u' ' || (c >= 0x7F && c < 0xA0); };
    // Line breaks inside a message (CR LF) become one blank.
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (isControl(c)) {
            // A control character at the start adds nothing, and one right after a blank adds no
            // second blank.
            if (!out.empty() && out.back() != u' ')
                out.push_back(u' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && (out.back() == u' ' || out.back() == u'.'))
        out.pop_back();
    return out;
}

} // namespace vms::hid::platform::windows_backend
