#pragma once

// The tool's windows on a virtual HID bus, with the imitation device plugged
// in as "Veltrano 8" and a mouse that never answers, as --simulate runs them.

#include "ScriptedDialogs.h"
#include "WindowNames.h"

#include "windows/DevReader.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"
#include "windows/History.h"
#include "windows/SessionLink.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"

#include <QByteArray>
#include <QCheckBox>
#include <QListWidget>
#include <QStringListModel>
#include <QTest>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace harness
{

// A session with no unit behind it, for a window tried on its own.
inline vms::windows::SessionLink& detachedLink()
{
    static vms::windows::SessionLink link([](const vms::link::Request&) {});
    return link;
}

inline vms::hid::platform::virt::InterfaceProfile mouseProfile()
{
    vms::hid::platform::virt::InterfaceProfile profile;
    profile.attributes = {0x046D, 0xC077, 0x7200};
    profile.lengths = {0x0002, 0x0001, 5, 0, 0};
    profile.product = u"USB Optical Mouse";
    profile.languages = {0x0409};
    return profile;
}

// An interface that identifies itself as given and never answers.
inline vms::hid::platform::virt::InterfaceProfile
silentProfile(std::u16string product, std::uint16_t vid, std::uint16_t pid, std::u16string serial)
{
    vms::hid::platform::virt::InterfaceProfile profile;
    profile.attributes = {vid, pid, 0x0100};
    profile.lengths = {0x0001, 0xFF00, 65, 65, 0};
    profile.product = std::move(product);
    if (!serial.empty()) {
        profile.serial = std::move(serial);
        profile.languages = {0x0409};
    }
    return profile;
}

inline vms::hid::platform::virt::InterfaceProfile
veltranoProfile(std::shared_ptr<vms::device::ImitationDevice> dev,
                std::u16string serial = u"VM8-SIM-0001")
{
    vms::hid::platform::virt::InterfaceProfile profile =
        vms::device::imitationProfile(std::move(dev));
    profile.indexedStrings[3] = serial;
    profile.serial = std::move(serial);
    return profile;
}

using Report = std::vector<std::uint8_t>;

// The reports with this command code in the device's log, in order.
inline std::vector<Report> reportsOf(const vms::device::ImitationDevice& dev, char a, char b)
{
    std::vector<Report> out;
    for (const Report& report : dev.receivedReports())
        if (report.size() >= 3 && report[1] == a && report[2] == b)
            out.push_back(report);
    return out;
}

// Count of reports with this command code in the device's log.
inline int countCode(const vms::device::ImitationDevice& dev, char a, char b)
{
    return static_cast<int>(reportsOf(dev, a, b).size());
}

// Bytes `from` to `to` (inclusive) of a report, to compare with a hex literal.
inline QByteArray bytes(const Report& report, std::size_t from, std::size_t to)
{
    QByteArray out;
    for (std::size_t i = from; i <= to && i < report.size(); ++i)
        out.append(static_cast<char>(report[i]));
    return out;
}

inline QStringList lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// True while the unit session has an exchange queued or running.
inline bool sessionBusy()
{
    return vms::windows::MainForm->Session().busy();
}

// Waits until the session has nothing queued or running: a write's
// message or quiet line is shown by then.
inline bool waitIdle(int timeoutMs = 15000)
{
    return QTest::qWaitFor([] { return !sessionBusy(); }, timeoutMs);
}

inline QStringList lines(const QStringListModel* list)
{
    return list->stringList();
}

// Build order matters: the bus and hand-off outlive the windows.
struct Tool {
    vms::hid::platform::virt::VirtualBus bus;
    std::shared_ptr<vms::device::ImitationDevice> device =
        std::make_shared<vms::device::ImitationDevice>();
    std::string mouseId;
    std::string deviceId;
    vms::hid::MainThreadHandoff handoff;
    std::unique_ptr<vms::windows::HandoffPump> pump;
    ScriptedDialogs dialogs;
    std::unique_ptr<vms::windows::Forms> forms;

    // plugStandard: the mouse, then the imitation device.
    explicit Tool(bool plugStandard = true)
    {
        if (plugStandard) {
            mouseId = bus.plug(mouseProfile());
            deviceId = bus.plug(veltranoProfile(device));
        }
    }

    ~Tool()
    {
        vms::windows::nameWindows(nullptr);
        forms.reset();
        pump.reset();
    }

    // Creates the windows and shows the main one, which starts the device scan.
    vms::windows::TMainForm* start()
    {
        pump = std::make_unique<vms::windows::HandoffPump>(handoff, bus);
        forms = std::make_unique<vms::windows::Forms>(bus, handoff);
        vms::windows::nameWindows(forms.get());
        // Showing it also takes the controller's first notification, which
        // rebuilds the device list once more: a test starts with the device
        // object (and read side) it keeps, and no report it sends is lost in
        // the swap. What the scans' requests brought back is run here.
        vms::windows::MainForm->show();
        handoff.drain();
        return vms::windows::MainForm;
    }

    // Start-up is over once the device is in use and both start-up firmware
    // requests have reached it.
    bool settle()
    {
        return QTest::qWaitFor(
            [&] {
                return vms::windows::MainForm->CurrentDevice() != nullptr &&
                       countCode(*device, 'G', 'F') >= 2;
            },
            5000);
    }

    // The main window once start-up is over, or nullptr.
    vms::windows::TMainForm* startSettled()
    {
        start();
        return settle() ? vms::windows::MainForm : nullptr;
    }

    // Settled, with polling off, so that only the test sends from here on.
    bool startQuiet()
    {
        const bool ready = startSettled() != nullptr;
        vms::windows::MainForm->cbGetStatusAuto->setChecked(false);
        return ready;
    }
};

} // namespace harness
