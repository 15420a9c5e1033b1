/*
 * Implements the HID platform over hidraw device nodes, udev and libusb. enumerate() lists hidraw
 * nodes from udev. open() builds a device handle that answers ids and strings from udev properties
 * and sysfs attributes of the node's parent devices, report lengths from the parsed report
 * descriptor, and indexed strings by wrapping the USB device's usbfs node with libusb. openRead()
 * builds a read handle that polls the node together with an eventfd, so cancel() can wake a
 * blocked read. Changes come from a udev monitor whose descriptor the main loop watches.
 */
#include "hid/platform/linux/LinuxPlatform.h"

#include "hid/platform/linux/Handles.h"
#include "hid/platform/linux/ReportDescriptor.h"

#include <linux/hidraw.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string_view>

namespace vms::hid::platform::linux_backend
{

namespace
{

// Reads errno as it stands, so it must come straight after the failing call, before anything else
// may overwrite errno.
ErrorCode lastError()
{
    return static_cast<ErrorCode>(errno);
}

// Converts in two passes: the first, with no destination, only measures the UTF-16 length; the
// second fills a string of that size. Empty input and any conversion failure both give an empty
// string, never an error.
std::u16string fromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Caps the input at 65536 bytes so the length fits int32_t; longer text is converted only up
    // to that byte.
    const auto srcLength = static_cast<int32_t>(std::min<std::size_t>(text.size(), 65536));
    // Text from sysfs is whatever the device claimed: invalid UTF-8 becomes U+FFFD.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), srcLength, 0xFFFD, nullptr, &status);
    // The measuring pass normally ends in U_BUFFER_OVERFLOW_ERROR, which here means success.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, &length, text.data(), srcLength, 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Copies at most buffer.size() units and adds a terminator only if room is left. A 5-unit text
// into 8 units fills 0–4, puts zero at 5 and leaves 6–7 alone; into 5 units it has no terminator;
// an empty buffer gets nothing.
void copyOut(std::u16string_view text, std::span<char16_t> buffer)
{
    const std::size_t n = std::min(text.size(), buffer.size());
    std::copy_n(text.begin(), n, buffer.begin());
    if (n < buffer.size())
        buffer[n] = u'\0';
}

// The whole text must be hex digits: no prefix, no sign, no trailing character, not empty, and a
// value above 32 bits fails. "1a2b" gives 0x1A2B; "1a2b " gives nothing because the parse stops
// before the end.
std::optional<std::uint32_t> parseHex(std::string_view text)
{
    std::uint32_t v = 0;
    const auto* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v, 16);
    if (ec != std::errc{} || p != end)
        return std::nullopt;
    return v;
}

// Maps libusb's negative codes to errno values; not-found becomes ENODEV too, so the platform's
// isGone() treats it as a gone device. Anything unlisted becomes EIO.
ErrorCode fromUsbError(int code)
{
    switch (code) {
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        return ENODEV;
    case LIBUSB_ERROR_PIPE:
        return EPIPE;
    case LIBUSB_ERROR_TIMEOUT:
        return ETIMEDOUT;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return EOPNOTSUPP;
    default:
        return EIO;
    }
}

// The hidraw device behind a node, or none if udev no longer knows it.
UdevDevicePtr findHidraw(udev* context, const std::string& path)
{
    // Fast path: the last path component is the sysname, so "/dev/hidraw3" looks up "hidraw3". A
    // path without a slash is used whole. The hit counts only if udev's node equals the path
    // exactly; otherwise every hidraw device is scanned.
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    UdevDevicePtr dev(udev_device_new_from_subsystem_sysname(context, "hidraw", name.c_str()));
    if (dev) {
        const char* node = udev_device_get_devnode(dev.get());
        if (node && path == node)
            return dev;
    }
    // Not under its usual name: look through the hidraw nodes.
    UdevEnumeratePtr en(udev_enumerate_new(context));
    if (!en)
        return nullptr;
    udev_enumerate_add_match_subsystem(en.get(), "hidraw");
    udev_enumerate_scan_devices(en.get());
    udev_list_entry* entry = nullptr;
    // Returns the first device whose node matches; a device that vanished since the scan yields no
    // object and is skipped.
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en.get()))
    {
        UdevDevicePtr d(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        const char* node = d ? udev_device_get_devnode(d.get()) : nullptr;
        if (node && path == node)
            return d;
    }
    // Neither the lookup nor the scan matched; callers report this as ENODEV.
    return nullptr;
}

// State shared by the platform and every handle it made; handles may
// outlive the platform object.
struct Shared {
    // Used by the platform's own calls; openRead() makes its own context instead, since it may run
    // on a read thread.
    UdevPtr udev;
    std::mutex usbMutex;
    UsbContextPtr usb;
    // Set before libusb_init is tried, so a failed init is not retried and every later call gets
    // null.
    bool usbTried = false;

    // Makes the libusb context on first use, under the mutex, so handles on different threads
    // share one context; returns null if init failed.
    libusb_context* usbContext()
    {
        std::lock_guard lock(usbMutex);
        if (!usbTried) {
            usbTried = true;
            // We only wrap usbfs nodes that udev showed us: no bus scan, no
            // hot-plug thread of libusb's own.
            libusb_set_option(nullptr, LIBUSB_OPTION_NO_DEVICE_DISCOVERY);
            libusb_context* ctx = nullptr;
            if (libusb_init(&ctx) == LIBUSB_SUCCESS)
                usb.reset(ctx);
        }
        return usb.get();
    }
};

// Asks hidraw for the descriptor size, then for the descriptor, clamped to
// HID_MAX_DESCRIPTOR_SIZE. On failure it returns nothing and leaves errno from the ioctl for the
// caller to read.
std::optional<std::vector<std::uint8_t>> descriptorFromFd(int fd)
{
    int size = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0)
        return std::nullopt;
    // A zero size is no ioctl failure, so errno is set by hand for the caller's report.
    if (size <= 0) {
        errno = ENODATA;
        return std::nullopt; // sysfs may still have it
    }
    hidraw_report_descriptor rd{};
    rd.size = static_cast<__u32>(std::min(size, HID_MAX_DESCRIPTOR_SIZE));
    if (::ioctl(fd, HIDIOCGRDESC, &rd) < 0)
        return std::nullopt;
    const std::size_t n = std::min<std::size_t>(rd.size, HID_MAX_DESCRIPTOR_SIZE);
    return std::vector<std::uint8_t>(rd.value, rd.value + n);
}

// Reads the report_descriptor file of the parent hid device, up to HID_MAX_DESCRIPTOR_SIZE bytes,
// restarting after EINTR and stopping at end of file. Needs no open hidraw node, so it serves
// query-only handles. An empty file gives an empty vector, not nothing.
std::optional<std::vector<std::uint8_t>> descriptorFromSysfs(udev_device* hidraw)
{
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (!hid)
        return std::nullopt;
    const std::string file = std::string(udev_device_get_syspath(hid)) + "/report_descriptor";
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::vector<std::uint8_t> data(HID_MAX_DESCRIPTOR_SIZE);
    std::size_t have = 0;
    while (have < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + have, data.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    data.resize(have);
    return data;
}

// Answers queries for one hidraw node; m_fd is empty for a query-only handle, and then every
// answer comes from udev and sysfs.
class LinuxDeviceHandle final : public DeviceHandle
{
public:
    LinuxDeviceHandle(std::shared_ptr<Shared> shared, UdevDevicePtr hidraw, UniqueFd fd)
        : m_shared(std::move(shared)), m_hidraw(std::move(hidraw)), m_fd(std::move(fd))
    {
        // Both parents are borrowed from m_hidraw and stay valid only while it lives; either is
        // null when no such parent exists.
        m_hid = udev_device_get_parent_with_subsystem_devtype(m_hidraw.get(), "hid", nullptr);
        m_usb = udev_device_get_parent_with_subsystem_devtype(m_hidraw.get(), "usb", "usb_device");
    }

    OpenMode mode() const override
    {
        return m_fd.valid() ? OpenMode::ReadWrite : OpenMode::QueryOnly;
    }

    bool attributes(Attributes& out, ErrorCode& err) override
    {
        // HID_ID is "bus:vendor:product", each in hex.
        const char* id = m_hid ? udev_device_get_property_value(m_hid, "HID_ID") : nullptr;
        if (!id) {
            err = ENODATA;
            return false;
        }
        std::string_view s(id);
        const auto c1 = s.find(':');
        // c2 stays npos when the first colon is missing, so one test covers both colons.
        const auto c2 = c1 == std::string_view::npos ? c1 : s.find(':', c1 + 1);
        if (c2 == std::string_view::npos) {
            err = EINVAL;
            return false;
        }
        const auto vendor = parseHex(s.substr(c1 + 1, c2 - c1 - 1));
        const auto product = parseHex(s.substr(c2 + 1));
        if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) {
            err = EINVAL;
            return false;
        }
        out.VendorID = static_cast<std::uint16_t>(*vendor);
        out.ProductID = static_cast<std::uint16_t>(*product);
        // Stays 0 without a USB parent or a parsable bcdDevice; that alone is no error.
        out.VersionNumber = 0;
        if (m_usb) {
            if (const char* bcd = udev_device_get_sysattr_value(m_usb, "bcdDevice")) {
                if (const auto v = parseHex(bcd); v && *v <= 0xFFFF)
                    out.VersionNumber = static_cast<std::uint16_t>(*v);
            }
        }
        return true;
    }

    bool reportLengths(ReportLengths& out, ErrorCode& err) override
    {
        // The descriptor is read and parsed once, then cached in m_info for the handle's life. The
        // open node is tried first, sysfs after.
        if (!m_info) {
            // Cleared so a failure is reported with the last errno either attempt set, or ENODATA
            // if neither set one.
            errno = 0;
            auto bytes = m_fd.valid() ? descriptorFromFd(m_fd.get()) : std::nullopt;
            if (!bytes)
                bytes = descriptorFromSysfs(m_hidraw.get());
            if (!bytes) {
                err = errno != 0 ? lastError() : ENODATA;
                return false;
            }
            m_info = parseReportDescriptor(*bytes);
        }
        out = m_info->lengths;
        return true;
    }

    bool string(StringKind kind, std::span<char16_t> buffer, ErrorCode& err) override
    {
        // A USB parent gives all three strings from its sysfs attributes. Without one, product and
        // serial come from HID_NAME and HID_UNIQ, and the manufacturer is not available. Empty
        // text counts as missing.
        const char* text = nullptr;
        if (m_usb) {
            const char* attr = kind == StringKind::Manufacturer ? "manufacturer"
                               : kind == StringKind::Product    ? "product"
                                                                : "serial";
            text = udev_device_get_sysattr_value(m_usb, attr);
        } else if (m_hid && kind != StringKind::Manufacturer) {
            text = udev_device_get_property_value(m_hid, kind == StringKind::Product ? "HID_NAME"
                                                                                     : "HID_UNIQ");
        }
        if (!text || !*text) {
            err = ENODATA;
            return false;
        }
        copyOut(fromUtf8(text), buffer);
        return true;
    }

    // Opens the usbfs node afresh on each call and wraps it with libusb. Descriptor 0 gives the
    // language ids; any other index is fetched in the first listed language, or 0x0409 when none
    // came back.
    bool indexedString(std::uint8_t index, std::span<char16_t> buffer, ErrorCode& err) override
    {
        std::array<std::uint8_t, 255> langs{};
        // Declared before the libusb handle so the handle is destroyed first and closed while its
        // descriptor is still open.
        UniqueFd usbfs;
        UsbHandlePtr handle = openUsb(usbfs, err);
        if (!handle)
            return false;
        const int nl = libusb_get_string_descriptor(handle.get(), 0, 0, langs.data(),
                                                    static_cast<int>(langs.size()));
        std::u16string langIds;
        if (nl >= 0)
            langIds = unitsOf(langs, nl);
        // A failed language read is an error only for index 0; other indexes go on with the
        // default language.
        if (index == 0) {
            if (nl < 0) {
                err = fromUsbError(nl);
                return false;
            }
            copyOut(langIds, buffer);
            return true;
        }
        const std::uint16_t lang = langIds.empty() ? 0x0409 : langIds.front();
        std::array<std::uint8_t, 255> data{};
        const int n = libusb_get_string_descriptor(handle.get(), index, lang, data.data(),
                                                   static_cast<int>(data.size()));
        if (n < 0) {
            err = fromUsbError(n);
            return false;
        }
        copyOut(unitsOf(data, n), buffer);
        return true;
    }

    // Restarts after EINTR; a partial count is reported as EIO rather than retried.
    bool write(std::span<const std::uint8_t> report, ErrorCode& err) override
    {
        if (!m_fd.valid()) {
            err = EACCES; // a query-only handle: the node was not ours to open
            return false;
        }
        for (;;) {
            const ssize_t n = ::write(m_fd.get(), report.data(), report.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                err = lastError();
                return false;
            }
            if (static_cast<std::size_t>(n) != report.size()) {
                err = EIO; // hidraw takes a report whole or not at all
                return false;
            }
            return true;
        }
    }

private:
    // The units of a string descriptor, checked against its own length byte.
    static std::u16string unitsOf(const std::array<std::uint8_t, 255>& d, int got)
    {
        // Rejects a reply shorter than the two header bytes or not of string type. Length is the
        // smaller of the descriptor's own length byte and the bytes received, so with a length
        // byte of 10 but 6 bytes got, units come from bytes 2–3 and 4–5; an odd last byte is
        // dropped.
        if (got < 2 || d[1] != LIBUSB_DT_STRING)
            return {};
        const std::size_t len = std::min<std::size_t>(d[0], static_cast<std::size_t>(got));
        std::u16string out;
        for (std::size_t i = 2; i + 1 < len; i += 2)
            out.push_back(static_cast<char16_t>(d[i] | (d[i + 1] << 8)));
        return out;
    }

    // Opens the USB device's usbfs node into the caller's descriptor, which must outlive the
    // returned handle because libusb does not close it. No USB parent gives ENODEV; no libusb
    // context gives EIO.
    UsbHandlePtr openUsb(UniqueFd& usbfs, ErrorCode& err)
    {
        const char* node = m_usb ? udev_device_get_devnode(m_usb) : nullptr;
        if (!node) {
            err = ENODEV;
            return nullptr;
        }
        // Control transfers on endpoint 0 need no claim: the HID driver keeps
        // its interface.
        usbfs.reset(::open(node, O_RDWR | O_CLOEXEC));
        if (!usbfs.valid()) {
            err = lastError();
            return nullptr;
        }
        libusb_context* ctx = m_shared->usbContext();
        if (!ctx) {
            err = EIO;
            return nullptr;
        }
        libusb_device_handle* h = nullptr;
        const int rc = libusb_wrap_sys_device(ctx, usbfs.get(), &h);
        if (rc != LIBUSB_SUCCESS) {
            err = fromUsbError(rc);
            return nullptr;
        }
        return UsbHandlePtr(h);
    }

    std::shared_ptr<Shared> m_shared;
    UdevDevicePtr m_hidraw;
    udev_device* m_hid = nullptr; // parents belong to m_hidraw
    udev_device* m_usb = nullptr;
    UniqueFd m_fd;
    std::optional<DescriptorInfo> m_info;
};

// Reads reports from one node opened non-blocking; m_wake is an eventfd that cancel() makes
// readable. m_numbered, fixed at open, decides whether a zero report-ID byte is put in front.
class LinuxReadHandle final : public ReadHandle
{
public:
    LinuxReadHandle(UniqueFd fd, UniqueFd wake, bool numbered)
        : m_fd(std::move(fd)), m_wake(std::move(wake)), m_numbered(numbered)
    {
    }

    ReadResult read(std::span<std::uint8_t> buffer, std::size_t& bytesRead, ErrorCode& err) override
    {
        bytesRead = 0;
        // Unnumbered reports land one byte in, so a 64-byte report into a 65-byte buffer fills
        // bytes 1–64 and reports 65. A buffer with no room past the offset is EINVAL.
        const std::size_t offset = m_numbered ? 0 : 1;
        if (buffer.size() <= offset) {
            err = EINVAL;
            return ReadResult::Error;
        }
        for (;;) {
            // Checked before each poll so that a handle already cancelled returns without
            // blocking.
            if (m_cancelled.load())
                return ReadResult::Cancelled;
            pollfd fds[2] = {{m_fd.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
            // Waits with no timeout; a signal restarts the wait.
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                err = lastError();
                return ReadResult::Error;
            }
            // The wake-up is checked before the node, so a cancel wins over a report waiting to be
            // read.
            if (fds[1].revents != 0 || m_cancelled.load())
                return ReadResult::Cancelled;
            if (fds[0].revents & POLLNVAL) {
                err = EBADF;
                return ReadResult::Error;
            }
            if (fds[0].revents & (POLLERR | POLLHUP)) {
                // The node hung up: its device is gone, even if udev has not
                // said so (yet). A gone device reads as ENODEV.
                err = ENODEV;
                return ReadResult::Gone;
            }
            // Other events loop back to poll without reading.
            if (!(fds[0].revents & POLLIN))
                continue;
            // The node is non-blocking, so EAGAIN after poll just loops back to wait.
            const ssize_t n = ::read(m_fd.get(), buffer.data() + offset, buffer.size() - offset);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                err = lastError();
                // errno is still the read's here, since lastError() does not change it.
                return errno == ENODEV ? ReadResult::Gone : ReadResult::Error;
            }
            if (n == 0)
                return ReadResult::Empty;
            if (!m_numbered)
                buffer[0] = 0;
            bytesRead = static_cast<std::size_t>(n) + offset;
            return ReadResult::Report;
        }
    }

    void cancel() override
    {
        // The flag is set before the eventfd write, so a read that wakes, or is called later, sees
        // it.
        m_cancelled.store(true);
        const std::uint64_t one = 1;
        // The eventfd stays readable: every later poll() returns at once.
        [[maybe_unused]] const ssize_t n = ::write(m_wake.get(), &one, sizeof one);
    }

private:
    UniqueFd m_fd;
    UniqueFd m_wake;
    bool m_numbered;
    std::atomic<bool> m_cancelled{false};
};

class LinuxPlatform final : public Platform
{
public:
    // Watches hidraw events only. If receiving cannot be enabled, the monitor is dropped, so
    // changeFd() gives -1 and processChanges() does nothing.
    explicit LinuxPlatform(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        // "udev" rather than "kernel": events come after the rules, so the
        // node's uaccess ACL is in place when the controller opens it.
        m_monitor.reset(udev_monitor_new_from_netlink(m_shared->udev.get(), "udev"));
        if (m_monitor) {
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "hidraw", nullptr);
            if (udev_monitor_enable_receiving(m_monitor.get()) < 0) {
                m_monitor.reset();
            } else {
                // Made non-blocking so the receive loop in processChanges() ends when no event is
                // left instead of blocking.
                const int fd = udev_monitor_get_fd(m_monitor.get());
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            }
        }
    }

    // identity is the udev syspath and path the device node; devices without a node are left out.
    std::vector<InterfaceId> enumerate() override
    {
        std::vector<InterfaceId> out;
        UdevEnumeratePtr en(udev_enumerate_new(m_shared->udev.get()));
        if (!en)
            return out;
        udev_enumerate_add_match_subsystem(en.get(), "hidraw");
        udev_enumerate_scan_devices(en.get());
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en.get()))
        {
            UdevDevicePtr d(udev_device_new_from_syspath(m_shared->udev.get(),
                                                         udev_list_entry_get_name(entry)));
            if (!d)
                continue; // gone since the scan
            const char* node = udev_device_get_devnode(d.get());
            if (!node)
                continue;
            out.push_back({udev_device_get_syspath(d.get()), node});
        }
        // hidraw2 before hidraw10.
        std::sort(out.begin(), out.end(), [](const InterfaceId& a, const InterfaceId& b) {
            // Shorter paths first, then text order: "/dev/hidraw2" (12 characters) sorts before
            // "/dev/hidraw10" (13).
            if (a.path.size() != b.path.size())
                return a.path.size() < b.path.size();
            return a.path < b.path;
        });
        return out;
    }

    // ReadWrite opens the node first, so a permission error comes back from open(); QueryOnly
    // keeps an empty descriptor. Either mode then needs udev to know the node.
    std::unique_ptr<DeviceHandle> open(const std::string& path, OpenMode mode,
                                       ErrorCode& err) override
    {
        UniqueFd fd;
        if (mode == OpenMode::ReadWrite) {
            fd.reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
            if (!fd.valid()) {
                err = lastError();
                return nullptr;
            }
        }
        UdevDevicePtr dev = findHidraw(m_shared->udev.get(), path);
        if (!dev) {
            err = ENODEV;
            return nullptr;
        }
        return std::make_unique<LinuxDeviceHandle>(m_shared, std::move(dev), std::move(fd));
    }

    std::unique_ptr<ReadHandle> openRead(const std::string& path, ErrorCode& err) override
    {
        // Non-blocking to match the poll-then-read loop of the read handle.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) {
            err = lastError();
            return nullptr;
        }
        UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!wake.valid()) {
            err = lastError();
            return nullptr;
        }
        // The node may be a new device's by now, or none at all. This may run
        // on a read thread, and a udev context must stay with one thread: this
        // call has a context of its own.
        UdevPtr context(udev_new());
        UdevDevicePtr dev = context ? findHidraw(context.get(), path) : nullptr;
        if (!dev) {
            err = ENODEV;
            return nullptr;
        }
        // The descriptor is read only here, so the numbered flag holds for the handle's whole
        // life.
        auto bytes = descriptorFromFd(fd.get());
        if (!bytes)
            bytes = descriptorFromSysfs(dev.get());
        // Without a descriptor, assume unnumbered reports, as most devices send.
        const bool numbered = bytes ? parseReportDescriptor(*bytes).numbered : false;
        return std::make_unique<LinuxReadHandle>(std::move(fd), std::move(wake), numbered);
    }

    std::string errorMessage(ErrorCode code) override
    {
        char buf[256] = {};
        // Depends on the GNU strerror_r, which returns a pointer to the text, either in buf or a
        // static string.
        return ::strerror_r(static_cast<int>(code), buf, sizeof buf);
    }

    // Maps the language id to an ICU locale name, then to that locale's display name in the
    // default locale. A truncated locale name is refused; a display name longer than 256 units
    // fails with an overflow and gives nothing.
    std::optional<std::u16string> languageName(std::uint16_t langId) override
    {
        char locale[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = uloc_getLocaleForLCID(langId, locale, sizeof locale, &status);
        if (U_FAILURE(status) || n <= 0 || status == U_STRING_NOT_TERMINATED_WARNING)
            return std::nullopt;
        UChar name[257] = {};
        status = U_ZERO_ERROR;
        const int32_t len = uloc_getDisplayName(locale, nullptr, name, 256, &status);
        if (U_FAILURE(status) || len <= 0)
            return std::nullopt;
        return std::u16string(name, static_cast<std::size_t>(std::min(len, 256)));
    }

    void setChangeListener(std::function<void()> listener) override
    {
        // Stored without a lock; it is called only from processChanges(), on whatever thread calls
        // that.
        m_listener = std::move(listener);
    }

    int changeFd() const override { return m_monitor ? udev_monitor_get_fd(m_monitor.get()) : -1; }

    // Drains every pending event and calls the listener once, however many came; what changed is
    // not looked at.
    void processChanges() override
    {
        if (!m_monitor)
            return;
        bool changed = false;
        // Each received device is released at the end of its iteration; a null result ends the
        // loop.
        while (UdevDevicePtr d{udev_monitor_receive_device(m_monitor.get())})
            changed = true;
        if (changed && m_listener)
            m_listener();
    }

private:
    std::shared_ptr<Shared> m_shared;
    UdevMonitorPtr m_monitor;
    std::function<void()> m_listener;
};

} // namespace

// Only a missing udev context fails here; libusb is not started until the first indexed-string
// query. ENOMEM stands in when udev_new leaves errno at zero.
std::unique_ptr<Platform> makeLinuxPlatform(ErrorCode& err)
{
    auto shared = std::make_shared<Shared>();
    shared->udev.reset(udev_new());
    if (!shared->udev) {
        err = errno != 0 ? lastError() : ENOMEM;
        return nullptr;
    }
    return std::make_unique<LinuxPlatform>(std::move(shared));
}

} // namespace vms::hid::platform::linux_backend
