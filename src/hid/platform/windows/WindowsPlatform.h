#pragma once

// The Windows back end of the platform seam: SetupAPI for discovery, hid.dll
// for attributes, capabilities and strings, file handles for reports, and a
// hidden window on the main thread for device changes. Both libraries are
// loaded at run time; if either lacks an entry point, no device is ever
// found and no change is announced.

#include "hid/platform/HidPlatform.h"

#include <functional>
#include <memory>
#include <string>

namespace vms::hid::platform::windows_backend
{

// Where the back end finds the system's HID and SetupAPI entry points.
class SystemLibraries
{
public:
    using EntryPoint = void (*)();

    virtual ~SystemLibraries() = default;

    // The entry point `name` of `library` ("hid.dll" or "setupapi.dll"), or
    // nullptr when the library or the entry point is missing.
    virtual EntryPoint entryPoint(const std::wstring& library, const char* name) = 0;
};

// The libraries of the system folder, unloaded when this is destroyed.
std::unique_ptr<SystemLibraries> loadSystemLibraries();

class WindowsPlatform : public Platform
{
public:
    // The hidden window that receives WM_DEVICECHANGE (an HWND), or nullptr
    // when the HID library is absent.
    virtual void* notificationWindow() const = 0;
};

// Call on the main thread: the notification window belongs to the thread
// that creates it, and only that thread's message loop delivers changes.
std::unique_ptr<WindowsPlatform>
makeWindowsPlatform(std::unique_ptr<SystemLibraries> libraries = loadSystemLibraries());

// ERROR_DEVICE_NOT_CONNECTED: what every failure of a gone device reports,
// whatever code the system gave (wine gives "Access denied").
inline constexpr ErrorCode kGoneError = 1167;

// A failed read: Gone when the system's code says so or `present` (asked
// only then) finds the interface no longer there; otherwise Error with the
// system's code.
ReadResult classifyReadFailure(ErrorCode code, const std::function<bool()>& present,
                               ErrorCode& err);

// The system's message text made fit for one line: at most 256 characters,
// line breaks inside as blanks, trailing blanks, control characters and
// full stops removed.
std::u16string oneLineMessage(std::u16string text);

} // namespace vms::hid::platform::windows_backend
