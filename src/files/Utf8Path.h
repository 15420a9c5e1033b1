#pragma once

// File names travel through our code as UTF-8 text. A std::filesystem::path
// made from a plain std::string takes its bytes in the C library's narrow
// encoding, which on Windows is not UTF-8: "Podešavanja.json" would reach
// the disk as "PodeÅ¡avanja.json". These two convert explicitly.

#include <filesystem>
#include <string>
#include <string_view>

namespace vms::files
{

inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace vms::files
