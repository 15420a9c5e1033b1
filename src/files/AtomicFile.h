#pragma once

// Every file the tool writes goes through here: the data lands in a new file
// beside the target, every write and the flush are checked, and only then is
// it renamed over the target and the folder synced. A failure leaves an
// earlier file as it was.
//
// What is there is respected: a file the user may not write is refused
// (kReadOnly), a file that exists keeps its owner, group and mode (a save
// as root over a user's file stays the user's), and a symbolic link is
// followed, so its target is replaced and the link stays. A temporary file
// that a killed run left beside the target (".<name>.vms-XXXXXX", older than
// this run, held by no writer) is removed by the next save of that target.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vms::files
{

struct WriteOptions {
    // A new file is read and write for the owner only (files with phone
    // numbers); an existing file keeps its mode either way.
    bool userOnly = false;
};

inline constexpr std::string_view kReadOnly = "read-only, not replaced";

// nullopt on success; otherwise the reason: the system's ("No space left on
// device", "Is a directory"), "Not a regular file", kReadOnly, or
// "Owned by another user, not replaced".
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> data,
                                               const WriteOptions& options = {});

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view text,
                                               const WriteOptions& options = {});

} // namespace vms::files
