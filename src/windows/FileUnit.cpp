#include "windows/FileUnit.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"
#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "link/TextCodec.h"
#include "link/Transliteration.h"
#include "protocol/SettingsSession.h"

#include <QDateTime>

#include <span>
#include <utility>

namespace vms::windows
{
namespace
{

const std::string kPrefix = "file:";

std::string strip(const std::string& path)
{
    return path.substr(kPrefix.size());
}

// Runs a session against the model directly: it answers at once, so a tick
// only passes when a step waits for an answer that will not come.
void run(vms::protocol::SettingsSession& session, vms::device::ImitationDevice& unit)
{
    // Far more steps than a whole read or write takes; a model that stopped
    // answering cannot hold the window.
    for (int step = 0; step < 100000 && !session.finished(); ++step) {
        const std::optional<vms::link::Request> request = session.takeRequest();
        if (!request) {
            session.onTick();
            continue;
        }
        const vms::link::CommandReport frame =
            request->form == vms::link::Request::Form::Block
                ? vms::link::frameBlock(request->cmd, request->subCmd, request->block)
                : vms::link::frameParams(request->cmd, request->subCmd, request->params);
        const vms::device::Response response =
            unit.handle(vms::link::sizedFor(frame, vms::device::ReportLength));
        if (response.reply && !response.reply->empty())
            session.onReply(
                vms::link::decodeReply(std::span<const std::uint8_t>(*response.reply).subspan(1)));
    }
}

std::string nowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

} // namespace

JoinedPlatform::JoinedPlatform(vms::hid::platform::Platform& system,
                               vms::hid::platform::Platform& extra)
    : m_system(system), m_extra(extra)
{
}

bool JoinedPlatform::isExtra(const std::string& path)
{
    return path.starts_with(kPrefix);
}

std::vector<vms::hid::platform::InterfaceId> JoinedPlatform::enumerate()
{
    std::vector<vms::hid::platform::InterfaceId> ids;
    if (m_system.available())
        ids = m_system.enumerate();
    for (vms::hid::platform::InterfaceId id : m_extra.enumerate())
        ids.push_back({kPrefix + id.identity, kPrefix + id.path});
    return ids;
}

std::unique_ptr<vms::hid::platform::DeviceHandle>
JoinedPlatform::open(const std::string& path, vms::hid::platform::OpenMode mode,
                     vms::hid::platform::ErrorCode& err)
{
    return isExtra(path) ? m_extra.open(strip(path), mode, err) : m_system.open(path, mode, err);
}

std::unique_ptr<vms::hid::platform::ReadHandle>
JoinedPlatform::openRead(const std::string& path, vms::hid::platform::ErrorCode& err)
{
    return isExtra(path) ? m_extra.openRead(strip(path), err) : m_system.openRead(path, err);
}

std::string JoinedPlatform::errorMessage(vms::hid::platform::ErrorCode code)
{
    return m_system.errorMessage(code);
}

bool JoinedPlatform::isGone(vms::hid::platform::ErrorCode code) const
{
    return m_system.isGone(code) || m_extra.isGone(code);
}

std::optional<std::u16string> JoinedPlatform::languageName(std::uint16_t langId)
{
    return m_system.languageName(langId);
}

void JoinedPlatform::setChangeListener(std::function<void()> listener)
{
    m_extra.setChangeListener(listener);
    if (m_system.available())
        m_system.setChangeListener(std::move(listener));
}

int JoinedPlatform::changeFd() const
{
    return m_system.changeFd();
}

void JoinedPlatform::processChanges()
{
    m_system.processChanges();
}

std::string firmwareBytes(const std::string& utf8)
{
    // The unit answers one byte per character: the file's UTF-8 goes out as
    // those characters, a letter past U+00FF in its usual replacement or as
    // '?', so that the window shows the file's text, cut by characters.
    const std::u16string text = vms::link::transliterate(vms::link::fromUtf8(utf8));
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            ++i; // the pair stands for one character
        bytes.push_back(c <= 0xFF && c != 0 ? static_cast<char>(c) : '?');
    }
    return bytes;
}

std::variant<std::unique_ptr<FileUnit>, vms::settings::FileError>
FileUnit::open(const std::filesystem::path& path, vms::hid::platform::virt::VirtualBus& bus,
               std::u16string serial)
{
    vms::settings::ParseResult parsed = vms::settings::readSettingsFile(path);
    if (const auto* error = std::get_if<vms::settings::FileError>(&parsed))
        return *error;
    const auto& file = std::get<vms::settings::SettingsFile>(parsed);

    std::unique_ptr<FileUnit> unit(new FileUnit);
    unit->m_path = path;
    unit->m_serial = std::move(serial);
    unit->m_info = file.device;
    unit->m_device = std::make_shared<vms::device::ImitationDevice>();
    // A formatted unit given the file: what the file leaves empty (an SMS
    // text is never sent empty) reads empty, not as the imitation's samples.
    unit->m_device->setMemory(vms::device::Memory{});
    if (!file.device.firmware.empty())
        unit->m_device->setFirmwareText(firmwareBytes(file.device.firmware));

    // Written as the windows would write a unit, so that what they read is
    // what a unit holding this file answers.
    vms::protocol::SettingsSession load =
        vms::protocol::SettingsSession::write(file.settings, vms::settings::allItems(), false);
    run(load, *unit->m_device);
    if (load.outcome() != vms::protocol::Outcome::Done)
        return vms::settings::FileError{"", "the imitation of the unit did not take the settings"};
    unit->m_saved = file.settings;
    unit->m_baseline = unit->read();
    unit->m_savedMemory = unit->m_device->memory();

    vms::hid::platform::virt::InterfaceProfile profile =
        vms::device::imitationProfile(unit->m_device);
    profile.serial = unit->m_serial;
    profile.indexedStrings[3] = unit->m_serial;
    unit->m_bus = &bus;
    unit->m_identity = bus.plug(std::move(profile));
    return unit;
}

FileUnit::~FileUnit()
{
    if (m_bus != nullptr)
        m_bus->unplug(m_identity);
}

vms::settings::DeviceSettings FileUnit::read()
{
    vms::protocol::SettingsSession session = vms::protocol::SettingsSession::readAll();
    run(session, *m_device);
    return session.unit();
}

bool FileUnit::modified()
{
    const vms::device::Memory memory = m_device->memory();
    if (memory == m_savedMemory)
        return false;
    // Memory changes that are no setting (counters, a format's leftovers)
    // are told from changed settings by reading them.
    if (memory != m_checkedMemory) {
        m_checkedMemory = memory;
        m_checkedModified = read() != m_baseline;
    }
    return m_checkedModified;
}

std::optional<std::string> FileUnit::save(const std::filesystem::path& path)
{
    vms::settings::SettingsFile file;
    file.device = m_info;
    file.device.saved = nowUtc();
    const vms::device::Memory memory = m_device->memory();
    // Only what the windows changed is taken from the unit: a value the
    // unit cannot hold as the file does (an empty SMS text is never sent)
    // stays as the file has it.
    const vms::settings::DeviceSettings now = read();
    file.settings = m_saved;
    for (const vms::settings::Item item : vms::settings::allItems())
        if (!vms::settings::sameItem(now, m_baseline, item))
            vms::settings::copyItem(file.settings, now, item);
    if (auto failure = vms::settings::writeSettingsFile(path, file))
        return failure;
    m_path = path;
    m_info = file.device;
    m_saved = file.settings;
    m_baseline = now;
    m_savedMemory = memory;
    m_checkedMemory.reset();
    return std::nullopt;
}

} // namespace vms::windows
