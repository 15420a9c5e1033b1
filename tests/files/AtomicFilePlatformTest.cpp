// The one writer of every file the tool writes, on the system it runs on
// (under wine for the Windows build).

#include "files/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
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
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_NE(error->back(), '.');
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
#endif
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
