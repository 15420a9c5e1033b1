#include "UnitServer.h"

#include <umockdev.h>

#include <linux/hidraw.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>

namespace vms::test
{

namespace
{

// The unit as the imitation names itself on the bus.
constexpr unsigned kVendor = 0x1209;
constexpr unsigned kProduct = 0x5656;
constexpr unsigned kRelease = 0x0100;
const char kManufacturer[] = "Brannisol";
const char kProductName[] = "Veltrano 8";

// 64-byte vendor reports without IDs, one input and one output.
const std::vector<std::uint8_t> kDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x02, 0x91, 0x02, 0xC0};

const char kUsbDir[] = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
// The kernel numbers the hid device anew at every plug: so do we, and so
// the node's path differs from one plug to the next, as on a real bus.
std::string hidDir(unsigned plug)
{
    return std::string(kUsbDir) + "/1-1:1.0/0003:1209:5656." + [&] {
        char b[8];
        std::snprintf(b, sizeof b, "%04X", plug & 0xFFFFu);
        return std::string(b);
    }();
}

std::string nodeDir(unsigned plug)
{
    return hidDir(plug) + "/hidraw/hidraw0";
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char b[4];
    for (const auto v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

std::string hex4(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
    return b;
}

// Parents before the node: the "add" of each record goes out in order, and
// wine reads the parents when it sees the node's. The node has no "N:" line:
// our pty is linked in before the add.
std::string record(const std::string& serial, bool withUsbParents, unsigned plug)
{
    std::string r;
    if (withUsbParents) {
        const std::string ids = hex4(kVendor) + "/" + hex4(kProduct) + "/" + hex4(kRelease);
        std::string lower = ids;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        r += std::string("P: ") + kUsbDir +
             "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: PRODUCT=" + lower +
             "\nE: BUSNUM=001\nE: DEVNUM=002\nA: idVendor=" + hex4(kVendor) +
             "\nA: idProduct=" + hex4(kProduct) + "\nA: bcdDevice=" + hex4(kRelease) +
             "\nA: manufacturer=" + kManufacturer + "\nA: product=" + kProductName +
             "\nA: serial=" + serial + "\nA: busnum=1\nA: devnum=2\n\n";
        r += std::string("P: ") + kUsbDir +
             "/1-1:1.0\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usbhid\n"
             "E: PRODUCT=" +
             lower + "\nE: INTERFACE=3/0/0\nA: bInterfaceNumber=00\nA: bInterfaceClass=03\n\n";
    }
    // wine names the product after HID_NAME, as the kernel makes it.
    r += "P: " + hidDir(plug) + "\nE: SUBSYSTEM=hid\nE: DRIVER=hid-generic\nE: HID_ID=0003:0000" +
         hex4(kVendor) + ":0000" + hex4(kProduct) + "\nE: HID_NAME=" + kProductName +
         "\nE: HID_PHYS=usb-0000:00:14.0-1/input0\nE: HID_UNIQ=" + serial +
         "\nH: report_descriptor=" + hex(kDescriptor) + "\n\n";
    r += "P: " + nodeDir(plug) +
         "\nE: DEVNAME=/dev/hidraw0\nE: SUBSYSTEM=hidraw\nE: MAJOR=241\nE: MINOR=0\n"
         "A: dev=241:0\n\n";
    return r;
}

void check(bool ok, GError* error, const char* what)
{
    if (ok)
        return;
    const std::string message = std::string(what) + ": " + (error ? error->message : "failed");
    g_clear_error(&error);
    throw std::runtime_error(message);
}

void complete(UMockdevIoctlClient* client, UMockdevIoctlData* arg, const void* data,
              std::size_t size, std::size_t offset = 0, glong result = 0)
{
    GError* error = nullptr;
    UMockdevIoctlData* out = umockdev_ioctl_data_resolve(arg, 0, offset + size, &error);
    if (!out) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    // umockdev's signature lacks the const; it only reads.
    umockdev_ioctl_data_update(out, offset, static_cast<guint8*>(const_cast<void*>(data)), size);
    umockdev_ioctl_client_complete(client, result, 0);
}

// Runs `fn` once on `context` after `delay`.
void after(GMainContext* context, std::chrono::milliseconds delay, std::function<void()> fn)
{
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        source,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(fn)),
        [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
    g_source_attach(source, context);
    g_source_unref(source);
}

} // namespace

UnitServer::UnitServer(std::string serial) : m_serial(std::move(serial))
{
    if (!g_getenv("LD_PRELOAD") || !std::strstr(g_getenv("LD_PRELOAD"), "umockdev-preload"))
        throw std::runtime_error("the unit server runs under umockdev-wrapper");
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_bed = umockdev_testbed_new();
    std::promise<void> running;
    auto started = running.get_future();
    m_thread = std::thread([this, &running] {
        g_main_context_push_thread_default(m_context);
        running.set_value();
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    });
    started.wait();
    m_unit = std::make_shared<vms::device::ImitationDevice>();
    onLoop([this] {
        m_base = umockdev_ioctl_base_new();
        g_signal_connect(m_base, "handle-ioctl", G_CALLBACK(&UnitServer::onIoctl), this);
        g_signal_connect(m_base, "handle-write", G_CALLBACK(&UnitServer::onWrite), this);
        GError* error = nullptr;
        check(umockdev_testbed_attach_ioctl(m_bed, "/dev/hidraw0", m_base, &error), error,
              "attach_ioctl");
    });
}

UnitServer::~UnitServer()
{
    onLoop([this] { unplugOnLoop(); });
    g_main_loop_quit(m_loop);
    m_thread.join();
    g_object_unref(m_base);
    g_object_unref(m_bed);
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void UnitServer::onLoop(const std::function<void()>& fn)
{
    std::packaged_task<void()> task(fn);
    auto done = task.get_future();
    g_main_context_invoke(
        m_context,
        [](gpointer p) -> gboolean {
            (*static_cast<std::packaged_task<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        &task);
    done.get();
}

void UnitServer::plug(bool freshUnit, const vms::device::Faults& faults)
{
    onLoop([&] { plugOnLoop(freshUnit, &faults); });
}

void UnitServer::unplug()
{
    onLoop([this] { unplugOnLoop(); });
}

bool UnitServer::plugged() const
{
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

unsigned UnitServer::requests(const char code[2]) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<unsigned>(std::count(m_codes.begin(), m_codes.end(), std::string(code, 2)));
}

bool UnitServer::waitForRequests(const char code[2], unsigned count,
                                 std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return std::count(m_codes.begin(), m_codes.end(), std::string(code, 2)) >= count;
    });
}

vms::device::Memory UnitServer::memory() const
{
    return m_unit->memory();
}

void UnitServer::plugOnLoop(bool freshUnit, const vms::device::Faults* faults)
{
    if (m_plugged)
        return;
    if (freshUnit)
        m_unit = std::make_shared<vms::device::ImitationDevice>();
    if (faults)
        m_unit->setFaults(*faults);
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("unit server: no pty");
    char slavePath[64] = {};
    ::ptsname_r(m_master, slavePath, sizeof slavePath);
    m_slave = ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error("unit server: the pty's other side does not open");
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);

    // winebus opens the node without O_NOCTTY from a session leader: were
    // the pty nobody's terminal it would become winedevice.exe's, and the
    // hang-up of the unplug would kill it. A holder of our own takes it
    // first (the raw system call: the preload answers ioctl() itself).
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("unit server: no pipe");
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::signal(SIGHUP, SIG_IGN);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setsid();
        const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, slavePath, O_RDWR));
        const int taken = fd >= 0 ? static_cast<int>(::syscall(SYS_ioctl, fd, TIOCSCTTY, 0)) : -1;
        const char answer = taken == 0 ? 1 : 0;
        (void)!::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    (void)!::read(ready[0], &answer, 1);
    ::close(ready[0]);
    m_holder = holder;
    if (answer != 1)
        std::fprintf(stderr, "unit server: the pty is nobody's terminal; wine may lose its host\n");

    const std::string root = umockdev_testbed_get_root_dir(m_bed);
    g_mkdir_with_parents((root + "/dev").c_str(), 0755);
    const std::string link = root + "/dev/hidraw0";
    ::unlink(link.c_str());
    if (::symlink(slavePath, link.c_str()) != 0)
        throw std::runtime_error("unit server: cannot link the node");
    GError* error = nullptr;
    // umockdev cannot add a removed parent again: the USB ones stay.
    ++m_plugs;
    check(umockdev_testbed_add_from_string(
              m_bed, record(m_serial, !m_parentsAdded, m_plugs).c_str(), &error),
          error, "add_from_string");
    // Adding may have made a node of its own at the path.
    char target[64] = {};
    if (::readlink(link.c_str(), target, sizeof target - 1) < 0 || std::strcmp(target, slavePath)) {
        ::unlink(link.c_str());
        if (::symlink(slavePath, link.c_str()) != 0)
            throw std::runtime_error("unit server: cannot link the node");
    }
    m_parentsAdded = true;
    std::lock_guard lock(m_mutex);
    m_plugged = true;
    m_changed.notify_all();
}

void UnitServer::unplugOnLoop()
{
    if (!m_plugged)
        return;
    ++m_generation;
    m_pending.clear();
    ::close(m_slave);
    ::close(m_master);
    m_slave = m_master = -1;
    umockdev_testbed_uevent(m_bed, ("/sys" + nodeDir(m_plugs)).c_str(), "remove");
    umockdev_testbed_uevent(m_bed, ("/sys" + hidDir(m_plugs)).c_str(), "remove");
    umockdev_testbed_remove_device(m_bed, ("/sys" + hidDir(m_plugs)).c_str());
    // umockdev leaves the node's links by class and number, which the next
    // plug would meet.
    const std::string root = umockdev_testbed_get_root_dir(m_bed);
    ::unlink((root + "/sys/class/hidraw/hidraw0").c_str());
    ::unlink((root + "/dev/.node/hidraw0").c_str());
    ::unlink((root + "/sys/dev/char/241:0").c_str());
    ::unlink((std::string(umockdev_testbed_get_root_dir(m_bed)) + "/dev/hidraw0").c_str());
    if (m_holder > 0) {
        ::kill(m_holder, SIGKILL);
        ::waitpid(m_holder, nullptr, 0);
        m_holder = -1;
    }
    std::lock_guard lock(m_mutex);
    m_plugged = false;
    m_changed.notify_all();
}

// A pty keeps no report bounds: the next input report goes in only once
// the reader has taken the one before, or wine would read them as one.
void UnitServer::flush()
{
    while (!m_pending.empty() && m_master >= 0) {
        // hidraw hands out one report per read, a pty all it holds: the next
        // report waits until the last one is read. poll, unlike FIONREAD,
        // first moves what the master wrote into the slave's buffer, so a
        // report still on its way counts as unread; two reports read as one
        // overrun wine's HID class driver.
        pollfd slave{m_slave, POLLIN, 0};
        const timespec now{};
        if (::syscall(SYS_ppoll, &slave, 1, &now, nullptr, 0) > 0 && (slave.revents & POLLIN)) {
            if (!m_flushQueued) {
                m_flushQueued = true;
                after(m_context, std::chrono::milliseconds(1), [this] {
                    m_flushQueued = false;
                    flush();
                });
            }
            return;
        }
        const auto& input = m_pending.front();
        if (::write(m_master, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            std::fprintf(stderr, "unit server: short input report\n");
        m_pending.pop_front();
    }
}

void UnitServer::send(std::vector<std::uint8_t> reply)
{
    // Unnumbered reports travel without their ID byte.
    if (reply.size() < 2 || m_master < 0)
        return;
    m_pending.emplace_back(reply.begin() + 1, reply.end());
    flush();
}

int UnitServer::onIoctl(_UMockdevIoctlBase*, _UMockdevIoctlClient* client, void* self)
{
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Only hidraw's own; wine's evdev probe must hear "not a tty".
    if (_IOC_TYPE(request) != 'H') {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    const unsigned size = _IOC_SIZE(request);
    const auto text = [&](const std::string& s) {
        const std::size_t n = std::min<std::size_t>(s.size() + 1, size);
        complete(client, arg, s.c_str(), n, 0, static_cast<glong>(n));
    };
    switch (_IOC_NR(request)) {
    case _IOC_NR(HIDIOCGRDESCSIZE): {
        const int length = static_cast<int>(kDescriptor.size());
        complete(client, arg, &length, sizeof length);
        break;
    }
    case _IOC_NR(HIDIOCGRDESC): {
        GError* error = nullptr;
        UMockdevIoctlData* out =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), &error);
        if (!out) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            break;
        }
        __u32 asked = 0;
        std::memcpy(&asked, out->data, sizeof asked);
        if (asked > HID_MAX_DESCRIPTOR_SIZE) {
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            break;
        }
        std::vector<std::uint8_t> copy = kDescriptor;
        umockdev_ioctl_data_update(out, sizeof(__u32), copy.data(),
                                   std::min<std::size_t>(asked, kDescriptor.size()));
        umockdev_ioctl_client_complete(client, 0, 0);
        break;
    }
    case _IOC_NR(HIDIOCGRAWINFO): {
        const hidraw_devinfo info{3 /* BUS_USB */, static_cast<__s16>(kVendor),
                                  static_cast<__s16>(kProduct)};
        complete(client, arg, &info, sizeof info);
        break;
    }
    case 0x04: // HIDIOCGRAWNAME(len)
        text(kProductName);
        break;
    case 0x05: // HIDIOCGRAWPHYS(len)
        text("usb-0000:00:14.0-1/input0");
        break;
    case 0x08: // HIDIOCGRAWUNIQ(len)
        text(static_cast<UnitServer*>(self)->m_serial);
        break;
    default:
        umockdev_ioctl_client_complete(client, -1, EINVAL);
    }
    return TRUE;
}

int UnitServer::onWrite(_UMockdevIoctlBase*, _UMockdevIoctlClient* client, void* self)
{
    auto* server = static_cast<UnitServer*>(self);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const std::vector<std::uint8_t> report(arg->data, arg->data + arg->data_len);
    if (server->m_master < 0) { // hidraw refuses writes once its device is gone
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    umockdev_ioctl_client_complete(client, static_cast<glong>(report.size()), 0);
    {
        std::lock_guard lock(server->m_mutex);
        server->m_codes.push_back(report.size() >= 3 ? std::string{static_cast<char>(report[1]),
                                                                   static_cast<char>(report[2])}
                                                     : std::string());
    }
    server->m_changed.notify_all();
    const vms::device::Response response = server->m_unit->handle(report);
    if (response.reply) {
        if (response.latency.count() > 0) {
            const unsigned generation = server->m_generation;
            after(server->m_context, response.latency,
                  [server, generation, reply = *response.reply] {
                      if (generation == server->m_generation)
                          server->send(reply);
                  });
        } else {
            server->send(*response.reply);
        }
    }
    if (response.dropConnection) {
        // The unit restarts: gone at once, back after its down time.
        const auto down = *response.dropConnection;
        after(server->m_context, std::chrono::milliseconds(20), [server, down] {
            server->unplugOnLoop();
            after(server->m_context, down, [server] { server->plugOnLoop(false, nullptr); });
        });
    }
    return TRUE;
}

} // namespace vms::test
