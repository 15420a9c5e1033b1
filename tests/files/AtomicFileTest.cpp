// The one writer of every file the tool saves: whole files or none, the
// earlier file kept on any failure, and only regular files replaced.

#include "files/AtomicFile.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using vms::files::writeFileAtomically;

namespace
{

class AtomicFile : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("vms-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void put(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // What the folder holds: a failed save leaves no half-written file beside.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(AtomicFile, WritesWholeFilesAndReplacesEarlierOnes)
{
    const fs::path path = dir / "image.bin";
    std::vector<std::uint8_t> image(4096);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    put(path, "an older, longer file that must go away completely");
    EXPECT_EQ(writeFileAtomically(path, image), std::nullopt);
    const std::string back = read(path);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), image);

    EXPECT_EQ(writeFileAtomically(path, std::string_view{}), std::nullopt);
    EXPECT_EQ(fs::file_size(path), 0u) << "an empty list gives an empty file";
    EXPECT_EQ(entries(), std::vector<std::string>{"image.bin"});
}

TEST_F(AtomicFile, AMissingFolderOrNoNameIsReported)
{
#ifdef _WIN32
    const std::string missingFolder = "Path not found";
#else
    const std::string missingFolder = "No such file or directory";
#endif
    EXPECT_EQ(writeFileAtomically(dir / "missing" / "a.txt", "x"),
              std::optional<std::string>(missingFolder));
    EXPECT_TRUE(writeFileAtomically(fs::path{}, "x").has_value());
    EXPECT_TRUE(entries().empty());
}

#ifndef _WIN32

using vms::test::FileSizeLimit;

TEST_F(AtomicFile, AWriteThatDoesNotFitLeavesTheEarlierFileAsItWas)
{
    const fs::path path = dir / "history.txt";
    put(path, "earlier history\r\n");
    const std::string big(4096, 'x');
    std::optional<std::string> failure;
    {
        const FileSizeLimit limit(1000);
        failure = writeFileAtomically(path, big);
    }
    EXPECT_EQ(failure, std::optional<std::string>("File too large"));
    EXPECT_EQ(read(path), "earlier history\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"history.txt"});

    // A target that did not exist is not created half-written either.
    {
        const FileSizeLimit limit(1000);
        failure = writeFileAtomically(dir / "new.txt", big);
    }
    EXPECT_TRUE(failure.has_value());
    EXPECT_EQ(entries(), std::vector<std::string>{"history.txt"});
}

TEST_F(AtomicFile, TargetsThatAreNotRegularFilesAreRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        bool (*make)(const fs::path&);
        std::optional<std::string> reason; // nullopt: any text will do
        fs::file_type stays;
    };
    const Case cases[] = {
        {"directory", [](const fs::path& p) { return fs::create_directory(p); }, "Is a directory",
         fs::file_type::directory},
        {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, std::nullopt,
         fs::file_type::fifo},
        // As root the rename would turn a device node into a plain file.
        {"device node",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0; },
         std::nullopt, fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (!c.make(path)) {
            EXPECT_STREQ(c.name, "device node") << "only a node may need root";
            continue;
        }
        const auto failure = writeFileAtomically(path, "data");
        ASSERT_TRUE(failure.has_value());
        if (c.reason) {
            EXPECT_EQ(failure, c.reason);
        }
        EXPECT_EQ(fs::symlink_status(path).type(), c.stays);
    }
    EXPECT_EQ(entries().size(), 3u - (fs::exists(dir / "device node") ? 0u : 1u));
}

TEST_F(AtomicFile, PermissionsFollowTheUmaskOrStayWithTheOwner)
{
    const mode_t old = ::umask(022);
    const fs::path shared = dir / "image.bin";
    const fs::path personal = dir / "settings.json";
    EXPECT_EQ(writeFileAtomically(shared, "x"), std::nullopt);
    put(personal, "older, readable by all");
    fs::permissions(personal, fs::perms(0644));
    EXPECT_EQ(writeFileAtomically(personal, "+381", {.userOnly = true}), std::nullopt);
    ::umask(old);

    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(fs::status(personal).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(read(personal), "+381");
}

#endif

} // namespace
