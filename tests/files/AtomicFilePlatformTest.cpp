// The one writer of every file the tool writes, on the system it runs on
// (under wine for the Windows build).

#include "files/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

namespace fs = std::filesystem;
using vms::files::writeFileAtomically;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        folder = fs::temp_directory_path() / ("vms-atomic-" + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
#ifdef _WIN32
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNothingElse)
{
    // A name with the letters our users type.
    const fs::path path = folder / fs::u8path(u8"jedinica-čćšžđ.json");
    ASSERT_EQ(writeFileAtomically(path, std::string_view("first\n")), std::nullopt);
    EXPECT_EQ(readAll(path), "first\n");
    const std::string binary("\0\r\n\x1a\xff", 5);
    ASSERT_EQ(writeFileAtomically(path, std::string_view(binary)), std::nullopt);
    EXPECT_EQ(readAll(path), binary) << "bytes as given, no line-end translation";
    ASSERT_EQ(writeFileAtomically(path, std::string_view()), std::nullopt);
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file left beside it";
}

TEST_F(AtomicFileTest, RefusesWhatIsNotAFileAndLeavesItAsItWas)
{
    const fs::path directory = folder / "a folder";
    fs::create_directory(directory);
    EXPECT_EQ(writeFileAtomically(directory, std::string_view("x")), "Is a directory");
    EXPECT_TRUE(fs::is_directory(directory));
#ifdef _WIN32
    const fs::path device = "NUL";
#else
    const fs::path device = "/dev/null";
#endif
    EXPECT_EQ(writeFileAtomically(device, std::string_view("x")), "Not a regular file");
    EXPECT_EQ(writeFileAtomically(fs::path(), std::string_view("x")), "No file name");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AFailureKeepsTheEarlierFile)
{
    // A folder that does not exist: nothing can be made there.
    auto error = writeFileAtomically(folder / "missing" / "unit.json", std::string_view("x"));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_FALSE(fs::exists(folder / "missing"));

#ifdef _WIN32
    // A read-only file cannot be replaced: the old content stays, the new
    // one goes, and the reason is the system's.
    const fs::path path = folder / "kept.json";
    ASSERT_EQ(writeFileAtomically(path, std::string_view("old")), std::nullopt);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    error = writeFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(error, std::optional<std::string>(vms::files::kReadOnly));
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
#endif
}

// A killed run leaves its temporary file; the next save of the same file
// removes it, and nothing else: not a file of another name, not one made
// after this run started, not one a writer still holds.
TEST_F(AtomicFileTest, ALeftoverOfAKilledRunIsRemovedByTheNextSave)
{
    const fs::path target = folder / "unit.json";
    const auto age = [](const fs::path& path, std::chrono::hours by) {
        std::ofstream(path, std::ios::binary) << "half";
        fs::last_write_time(path, fs::file_time_type::clock::now() + by);
    };
    const std::chrono::hours before(-1);
    age(folder / ".unit.json.vms-a1B2c3", before);                // ours, from a killed run
    age(folder / ".unit.json.vms-a1B2c4", std::chrono::hours(1)); // newer than this run
    age(folder / ".unit.json.vms-abc", before);                   // not our pattern
    age(folder / ".unit.json.vms-abc-ef", before);
    age(folder / "unit.json.backup", before);       // the user's
    age(folder / ".other.json.vms-a1B2c3", before); // another file's
    // A run saving the same file right now holds its temporary file.
    const fs::path held = folder / ".unit.json.vms-HeLd00";
    age(held, before);
#ifdef _WIN32
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
#else
    const int holder = ::open(held.c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
#endif

    ASSERT_EQ(writeFileAtomically(target, std::string_view("new")), std::nullopt);
#ifdef _WIN32
    CloseHandle(holder);
#else
    ::close(holder);
#endif

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".other.json.vms-a1B2c3", ".unit.json.vms-HeLd00",
                                        ".unit.json.vms-a1B2c4", ".unit.json.vms-abc",
                                        ".unit.json.vms-abc-ef", "unit.json", "unit.json.backup"}));
    EXPECT_EQ(readAll(target), "new");
}

#ifndef _WIN32
TEST_F(AtomicFileTest, PrivateFilesAreTheOwnersOnly)
{
    const fs::path path = folder / "numbers.json";
    ASSERT_EQ(writeFileAtomically(path, std::string_view("{}"), {.userOnly = true}), std::nullopt);
    struct stat info {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
#endif

} // namespace
