// The one writer of every file the tool saves: whole files or none, the
// earlier file kept on any failure, and only regular files replaced.

#include "files/AtomicFile.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#endif

namespace fs = std::filesystem;
using vms::files::writeFileAtomically;

namespace
{

// Each test gets its own folder in the temp directory, named from the gtest random seed and the
// test name, so tests in one run never share a folder and entries() sees only what that test made.
class AtomicFile : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("vms-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears a folder of the same name that a run ended before TearDown could
        // leave, so stale files cannot show up in entries().
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode returns the bytes unchanged. A missing file gives an empty string, because the
    // unopened stream yields no characters.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Truncates any earlier content and writes in binary, so "\r\n" stays two bytes.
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

// The image bytes are i * 7 cut to 8 bits, so i = 37 gives 259, stored as 3. This puts every byte
// value in the data rather than only text.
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

    // An empty view must give a zero-length file, and the listing checks that no temporary file
    // stayed beside the target.
    EXPECT_EQ(writeFileAtomically(path, std::string_view{}), std::nullopt);
    EXPECT_EQ(fs::file_size(path), 0u) << "an empty list gives an empty file";
    EXPECT_EQ(entries(), std::vector<std::string>{"image.bin"});
}

// The expected text is the platform's own message for a missing folder. An empty path only has to
// fail with some text. Neither call may leave anything in the folder.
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

// The limit holds only inside each brace block, so the checks after it run without one. The
// 4096-byte write exceeds the 1000-byte limit, and the expected text is the system's message for a
// file over its size limit.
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

// make builds the node and reports success. reason nullopt accepts any failure text. stays is the
// type the path must still have afterwards, checked with symlink_status so the node itself is
// looked at.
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
        // Only mknod of a character device can fail without privilege. That case is skipped, and
        // the final count allows for it.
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
    // Three entries when the device node was made, two otherwise; anything more would be a
    // leftover temporary file.
    EXPECT_EQ(entries().size(), 3u - (fs::exists(dir / "device node") ? 0u : 1u));
}

// With umask 022 a new plain save gets 0666 & ~022 = 0644, and userOnly gives 0600. An existing
// 0644 file keeps 0644 even with userOnly. The umask is process-wide, so it is restored before the
// checks.
TEST_F(AtomicFile, PermissionsFollowTheUmaskOrStayWithTheOwner)
{
    const mode_t old = ::umask(022);
    const fs::path shared = dir / "image.bin";
    const fs::path personal = dir / "settings.json";
    const fs::path chosen = dir / "chosen.json";
    EXPECT_EQ(writeFileAtomically(shared, "x"), std::nullopt);
    EXPECT_EQ(writeFileAtomically(personal, "+381", {.userOnly = true}), std::nullopt);
    // A file that exists keeps the mode its owner gave it.
    put(chosen, "older, readable by all");
    fs::permissions(chosen, fs::perms(0644));
    EXPECT_EQ(writeFileAtomically(chosen, "+381", {.userOnly = true}), std::nullopt);
    ::umask(old);

    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(fs::status(personal).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::status(chosen).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(read(chosen), "+381");
}

// A small file system that fills up; nullopt (and the reason why) where this
// machine cannot mount one.
class SmallDisk
{
public:
    // Mounts a 64 KiB tmpfs at the given folder when running as root. Otherwise reason() says why
    // not, and mounted() stays false.
    explicit SmallDisk(const fs::path& at) : m_at(at)
    {
        fs::create_directories(at);
        if (::geteuid() != 0) {
            m_reason = "mounting a tmpfs needs root";
            return;
        }
        if (::mount("vms-test", at.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            m_reason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    // Unmounts only what this object mounted. Copying is deleted so the unmount happens once.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(m_at.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

private:
    fs::path m_at;
    bool m_mounted = false;
    std::string m_reason;
};

// Mode keeps the 07777 bits (permissions plus setuid, setgid and sticky), so the file-type bits
// never affect the comparison.
struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    friend bool operator==(const Owner&, const Owner&) = default;
};

// Lets gtest print a mismatch readably, with the mode in octal, for example 640 for 0640.
void PrintTo(const Owner& o, std::ostream* os)
{
    *os << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

// The stat result is not checked. A missing file leaves info zeroed and gives Owner{0, 0, 0}.
Owner ownerOf(const fs::path& path)
{
    struct stat info {
    };
    ::stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// What a save finds there, what it answers and what it leaves: the target
// as it was or replaced, never a link turned into a file, never a file
// taken from its owner.
TEST_F(AtomicFile, SavesRespectWhatIsThere)
{
    const bool root = ::geteuid() == 0;
    // Shared and captured by reference so the mount made inside the full-disk make outlives that
    // call; it is reset at the end of each case.
    std::shared_ptr<SmallDisk> disk;
    struct Case {
        const char* name;
        // Makes what is there; returns the path to save to and the file
        // that holds the data afterwards, or a reason to skip.
        std::function<std::string(const fs::path& dir, fs::path& save, fs::path& holder)> make;
        std::size_t bytes;
        std::optional<std::string> failure; // nullopt: saved
        std::optional<Owner> owner;         // of the holder afterwards
    };
    const Case cases[] = {
        {"read-only target",
         [](const fs::path& d, fs::path& save, fs::path& holder) {
             // Saving to a read-only file must fail with kReadOnly and leave both content and mode
             // 0444 as they were.
             save = holder = d / "unit.json";
             put(save, "protected");
             fs::permissions(save, fs::perms(0444));
             return std::string();
         },
         4, std::string(vms::files::kReadOnly), Owner{::geteuid(), ::getegid(), 0444}},
        {"symbolic link: its target is replaced, the link stays",
         [](const fs::path& d, fs::path& save, fs::path& holder) {
             // The link's target keeps its 0640 mode after replacement, even though userOnly is
             // asked for.
             fs::create_directory(d / "real");
             holder = d / "real" / "unit.json";
             put(holder, "old");
             fs::permissions(holder, fs::perms(0640));
             save = d / "link.json";
             fs::create_symlink("real/unit.json", save);
             return std::string();
         },
         4, std::nullopt, Owner{::geteuid(), ::getegid(), 0640}},
        {"dangling link: its target is made",
         [](const fs::path& d, fs::path& save, fs::path& holder) {
             // holder does not exist yet, so the save creates it through the link with the
             // userOnly mode 0600.
             holder = d / "made.json";
             save = d / "dangling.json";
             fs::create_symlink("made.json", save);
             return std::string();
         },
         4, std::nullopt, Owner{::geteuid(), ::getegid(), 0600}},
        {"another user's file, saved as root",
         [root](const fs::path& d, fs::path& save, fs::path& holder) {
             // Saving as root must keep uid 4321, gid 4322 and mode 0640 on the replaced file.
             if (!root)
                 return std::string("only root can make a file of another user");
             save = holder = d / "theirs.json";
             put(save, "theirs");
             if (::chown(save.c_str(), 4321, 4322) != 0 || ::chmod(save.c_str(), 0640) != 0)
                 return std::string("chown: ") + std::strerror(errno);
             return std::string();
         },
         4, std::nullopt, Owner{4321, 4322, 0640}},
        {"full disk",
         [&disk](const fs::path& d, fs::path& save, fs::path& holder) {
             // 100 * 1024 = 102400 bytes cannot fit in the 64 KiB (65536-byte) tmpfs, so the save
             // must fail with the no-space message and keep "earlier".
             disk = std::make_shared<SmallDisk>(d / "small");
             if (!disk->mounted())
                 return disk->reason();
             save = holder = d / "small" / "unit.json";
             put(save, "earlier");
             ::chmod(save.c_str(), 0600);
             return std::string();
         },
         100 * 1024, std::string("No space left on device"), Owner{::geteuid(), ::getegid(), 0600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works in a subfolder named by its index in cases, "0" to "4".
        const fs::path folder = dir / std::to_string(&c - cases);
        fs::create_directories(folder);
        fs::path save;
        fs::path holder;
        if (const std::string skip = c.make(folder, save, holder); !skip.empty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << std::endl;
            continue;
        }
        // Only the dangling-link case starts without holder. There the newly made file is removed
        // from the later listing, so the two listings still compare equal.
        const bool existed = fs::exists(holder);
        const std::string before = existed ? read(holder) : std::string();
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::recursive_directory_iterator(folder))
                names.push_back(e.path().lexically_relative(folder).string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> namesBefore = listing();
        const std::string data(c.bytes, 'n');

        const auto result = writeFileAtomically(save, data, {.userOnly = true});

        EXPECT_EQ(result, c.failure);
        // On failure the holder must still hold what it held before; on success it must hold the
        // new data.
        EXPECT_EQ(read(holder), c.failure ? before : data);
        if (c.owner) {
            EXPECT_EQ(ownerOf(holder), *c.owner);
        }
        if (save != holder) {
            EXPECT_TRUE(fs::is_symlink(save));
        }
        std::vector<std::string> namesAfter = listing();
        if (!existed && !c.failure)
            namesAfter.erase(std::find(namesAfter.begin(), namesAfter.end(),
                                       holder.lexically_relative(folder).string()));
        EXPECT_EQ(namesAfter, namesBefore) << "nothing left beside it";
        fs::permissions(holder, fs::perms(0600));
        // Unmounts the small tmpfs, if one was made, before the next case and before TearDown
        // removes the folder.
        disk.reset();
    }
}

// The same rules for a user who is not root: run in a child that gives up
// root (the test itself runs as root in CI).
TEST_F(AtomicFile, AsAUserProtectedAndOthersFilesStayAsTheyAre)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    // The child drops to this uid and gid. The folder is given to it so the child can create files
    // there.
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    ASSERT_EQ(::chown(dir.c_str(), kUser, kGroup), 0);
    const fs::path mine = dir / "mine.json";
    const fs::path theirs = dir / "theirs.json";
    put(mine, "protected");
    put(theirs, "theirs");
    ASSERT_EQ(::chown(mine.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0444), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 10 means root could not be given up. Otherwise bit 1 is set when the read-only
        // check failed and bit 2 when the other-owner check failed. std::_Exit leaves the forked
        // copy without running exit handlers.
        if (::setgid(kGroup) != 0 || ::setuid(kUser) != 0)
            std::_Exit(10);
        const bool readOnly =
            writeFileAtomically(mine, "new") == std::optional<std::string>(vms::files::kReadOnly);
        const bool others = writeFileAtomically(theirs, "new") ==
                            std::optional<std::string>("Owned by another user, not replaced");
        std::_Exit((readOnly ? 0 : 1) | (others ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read-only file replaced, 2: another's file taken";
    EXPECT_EQ(read(mine), "protected");
    EXPECT_EQ(read(theirs), "theirs");
    // Although theirs is writable by everyone (0666), the save must be refused, and its owner,
    // group and mode stay as set.
    EXPECT_EQ(ownerOf(theirs), (Owner{4321, 4322, 0666}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"mine.json", "theirs.json"}));
}

#endif

} // namespace
