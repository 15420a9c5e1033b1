#pragma once

// Every file the tool writes goes through here: the data lands in a new file
// beside the target, every write and the flush are checked, and only then is
// it renamed over the target. A failure leaves an earlier file as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vms::files
{

struct WriteOptions {
    // Read and write for the owner only (files with phone numbers).
    bool userOnly = false;
};

// nullopt on success; otherwise the system's reason ("No space left on
// device", "Is a directory", "Not a regular file").
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> data,
                                               const WriteOptions& options = {});

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view text,
                                               const WriteOptions& options = {});

} // namespace vms::files
