#pragma once

// A settings file as a unit: the imitation device, loaded with the file's
// settings, on a virtual bus of its own that the controller sees beside the
// system's interfaces. The windows read and write it as they would a unit;
// saving reads it back and writes the file.

#include "hid/platform/HidPlatform.h"
#include "hid/platform/virtual/VirtualBus.h"
#include "settings/SettingsFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vms::device
{
class ImitationDevice;
}

namespace vms::windows
{

// The system's interfaces, then those of a second platform, told apart by a
// prefix on the second one's identities and paths.
class JoinedPlatform final : public vms::hid::platform::Platform
{
public:
    // Both must outlive this one.
    JoinedPlatform(vms::hid::platform::Platform& system, vms::hid::platform::Platform& extra);

    static bool isExtra(const std::string& path);

    bool available() const override { return true; }
    std::vector<vms::hid::platform::InterfaceId> enumerate() override;
    std::unique_ptr<vms::hid::platform::DeviceHandle>
    open(const std::string& path, vms::hid::platform::OpenMode mode,
         vms::hid::platform::ErrorCode& err) override;
    std::unique_ptr<vms::hid::platform::ReadHandle>
    openRead(const std::string& path, vms::hid::platform::ErrorCode& err) override;
    std::string errorMessage(vms::hid::platform::ErrorCode code) override;
    bool isGone(vms::hid::platform::ErrorCode code) const override;
    std::optional<std::u16string> languageName(std::uint16_t langId) override;
    void setChangeListener(std::function<void()> listener) override;
    int changeFd() const override;
    void processChanges() override;

private:
    vms::hid::platform::Platform& m_system;
    vms::hid::platform::Platform& m_extra;
};

// The firmware text of a file as the unit's bytes: one per character.
std::string firmwareBytes(const std::string& utf8);

class FileUnit
{
public:
    // Checks the whole file first: a file with any fault gives that fault
    // and opens nothing. The unit is plugged into `bus` under `serial`.
    static std::variant<std::unique_ptr<FileUnit>, vms::settings::FileError>
    open(const std::filesystem::path& path, vms::hid::platform::virt::VirtualBus& bus,
         std::u16string serial);
    // Pulls the unit out of its bus.
    ~FileUnit();

    FileUnit(const FileUnit&) = delete;
    FileUnit& operator=(const FileUnit&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    const std::u16string& serial() const { return m_serial; }
    // The settings the unit holds differ from the file as last opened or saved.
    bool modified();
    // Writes what the unit holds to `path` (atomically, for the owner only)
    // and makes it the unit's file; on failure, the system's reason, and the
    // file on disk and the unit's state are as they were.
    std::optional<std::string> save(const std::filesystem::path& path);
    std::optional<std::string> save() { return save(m_path); }

    // What the unit holds now, read as a unit is read.
    vms::settings::DeviceSettings read();

private:
    FileUnit() = default;

    std::filesystem::path m_path;
    std::u16string m_serial;
    vms::settings::DeviceInfo m_info;         // kept as it was, but for `saved`
    vms::settings::DeviceSettings m_saved;    // the file's settings
    vms::settings::DeviceSettings m_baseline; // what the unit answered for them
    std::shared_ptr<vms::device::ImitationDevice> m_device;
    vms::hid::platform::virt::VirtualBus* m_bus = nullptr;
    std::string m_identity;
    // The unit's memory when it last held m_saved, and when last compared.
    std::optional<std::array<std::uint8_t, 4096>> m_savedMemory;
    std::optional<std::array<std::uint8_t, 4096>> m_checkedMemory;
    bool m_checkedModified = false;
};

} // namespace vms::windows
