// Feeds arbitrary bytes to the settings file reader and checks what the
// window and the command line rely on: nothing escapes the reader (an
// exception here would end either program), a refused file gives one short
// line, and an accepted one was read whole (no NUL, nothing after the
// document, valid UTF-8), passes the checks and survives writing and
// reading again.

#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

using namespace vms::settings;

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// An accepted file is one JSON object and nothing after it but white space.
bool endsWithTheDocument(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return last != std::string_view::npos && text[last] == '}';
}

ParseResult parseOrAbort(std::string_view text)
{
    try {
        return parseSettingsFile(text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "exception escaped the reader\n");
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult result = parseOrAbort(text);
    if (const auto* error = std::get_if<FileError>(&result)) {
        const std::string message = error->message();
        check(!message.empty() && message.size() < 400);
        for (const char c : message)
            check(static_cast<unsigned char>(c) >= 0x20);
        return 0;
    }
    check(text.find('\0') == std::string_view::npos);
    check(endsWithTheDocument(text));
    check(isUtf8(text));
    const SettingsFile& file = std::get<SettingsFile>(result);
    check(!checkSettings(file.settings));
    const std::string written = formatSettingsFile(file);
    const ParseResult again = parseOrAbort(written);
    check(std::holds_alternative<SettingsFile>(again));
    check(std::get<SettingsFile>(again) == file);
    check(formatSettingsFile(std::get<SettingsFile>(again)) == written);
    return 0;
}
