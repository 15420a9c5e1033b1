// Feeds arbitrary bytes to the settings file reader and checks what the
// window and the command line rely on: a refused file gives one short line,
// an accepted one passes the checks and survives writing and reading again.

#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vms::settings;

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult result = parseSettingsFile(text);
    if (const auto* error = std::get_if<FileError>(&result)) {
        const std::string message = error->message();
        check(!message.empty() && message.size() < 400);
        for (const char c : message)
            check(static_cast<unsigned char>(c) >= 0x20);
        return 0;
    }
    const SettingsFile& file = std::get<SettingsFile>(result);
    check(!checkSettings(file.settings));
    const std::string written = formatSettingsFile(file);
    const ParseResult again = parseSettingsFile(written);
    check(std::holds_alternative<SettingsFile>(again));
    check(std::get<SettingsFile>(again) == file);
    check(formatSettingsFile(std::get<SettingsFile>(again)) == written);
    return 0;
}
