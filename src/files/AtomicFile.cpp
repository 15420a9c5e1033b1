#include "files/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vms::files
{

namespace
{

// When this run started: a temporary file of ours older than that was left
// by a run that was killed, and may go.
const std::filesystem::file_time_type gRunStarted = std::filesystem::file_time_type::clock::now();

// Temporary files are ".<name>.vms-XXXXXX" beside the target: hidden, and a
// pattern no file of the user's is likely to have.
constexpr std::string_view kTempInfix = ".vms-";
constexpr std::size_t kTempRandom = 6;

// Native strings throughout: on Windows a name may hold letters the
// narrow code page has not.
using Native = std::filesystem::path::string_type;

std::filesystem::path tempPrefix(const std::filesystem::path& target)
{
    Native name(1, static_cast<Native::value_type>('.'));
    name += target.filename().native();
    for (const char c : kTempInfix)
        name += static_cast<Native::value_type>(c);
    return target.parent_path() / name;
}

bool isOurTemp(const Native& name, const Native& prefix)
{
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](Native::value_type c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
                       });
}

bool removeIfUnused(const std::filesystem::path& temp);

// Removes what a killed run left beside `target`: only our own pattern, only
// files from before this run, only ones no writer holds open.
void removeLeftovers(const std::filesystem::path& target)
{
    std::error_code ec;
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const Native prefix = tempPrefix(target).filename().native();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& candidate = it->path();
        if (!isOurTemp(candidate.filename().native(), prefix))
            continue;
        std::error_code statError;
        if (!std::filesystem::is_regular_file(
                std::filesystem::symlink_status(candidate, statError)))
            continue;
        const auto written = std::filesystem::last_write_time(candidate, statError);
        if (statError || written >= gRunStarted)
            continue;
        removeIfUnused(candidate);
    }
}

// Follows a symbolic link to the file it names, so that a save replaces
// that file and the link stays.
std::optional<std::string> resolveLinks(std::filesystem::path& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(path, ec);
        if (ec || status.type() != std::filesystem::file_type::symlink)
            return std::nullopt;
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec)
            return ec.message();
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::string("Too many levels of symbolic links");
}

#ifdef _WIN32

std::string systemText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr,
                                             0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size,
                            nullptr, nullptr);
    }
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "Error " + std::to_string(code);
    return text;
}

// Refuses a directory and anything that is not a plain file on a disk (NUL,
// CON, COM1 and their kin open as character devices).
std::optional<std::string> checkTarget(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt; // absent, or unreachable: the rename will tell
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::string("Is a directory");
    // Windows refuses to replace a read-only file; not every
    // implementation of the call does, so ask first.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return std::string(kReadOnly);
    HANDLE existing =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const DWORD type = GetFileType(existing);
    CloseHandle(existing);
    if (type != FILE_TYPE_DISK)
        return std::string("Not a regular file");
    return std::nullopt;
}

char randomLetter()
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    static thread_local std::minstd_rand random(
        static_cast<unsigned>(GetCurrentProcessId()) * 7919u + counter.fetch_add(1) +
        static_cast<unsigned>(GetTickCount()));
    return kLetters[random() % (sizeof kLetters - 1)];
}

// A new file beside the target, never one that exists already. Opened
// without sharing: while it is written, no other run can remove it.
HANDLE createTemp(const std::filesystem::path& path, std::filesystem::path& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = tempPrefix(path);
        std::wstring letters;
        for (std::size_t i = 0; i < kTempRandom; ++i)
            letters += static_cast<wchar_t>(randomLetter());
        temp += letters;
        HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool removeIfUnused(const std::filesystem::path& temp)
{
    // A writer holds its file open without sharing: deleting it fails.
    return DeleteFileW(temp.c_str()) != 0;
}

std::optional<std::string> writeImpl(const std::filesystem::path& given,
                                     std::span<const std::uint8_t> data, const WriteOptions&)
{
    std::filesystem::path path = given;
    if (auto error = resolveLinks(path))
        return error;
    if (auto refused = checkTarget(path))
        return refused;
    removeLeftovers(path);
    std::filesystem::path temp;
    HANDLE file = createTemp(path, temp);
    if (file == INVALID_HANDLE_VALUE)
        return systemText(GetLastError());
    const auto fail = [&](DWORD code) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DeleteFileW(temp.c_str());
        return systemText(code);
    };
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        if (!WriteFile(file, data.data() + done, chunk, &written, nullptr))
            return fail(GetLastError());
        if (written == 0)
            return fail(ERROR_WRITE_FAULT);
        done += written;
    }
    if (!FlushFileBuffers(file))
        return fail(GetLastError());
    const BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return fail(GetLastError());
    // Write-through: the rename is on the disk when the call returns.
    if (!MoveFileExW(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(GetLastError());
    return std::nullopt;
}

#else

std::string systemText(int code)
{
    return std::strerror(code);
}

class TempFile
{
public:
    explicit TempFile(std::string name) : name_(std::move(name)) {}
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!kept_)
            ::unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string name_;
    int fd_ = -1;
    bool kept_ = false;
};

bool removeIfUnused(const std::filesystem::path& temp)
{
    // A writer holds a lock on its file while it writes: one that can be
    // locked is no longer written by anyone.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(temp.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A file the user may not write (or, for root, one nobody may write) was
// protected on purpose: it is not replaced behind the user's back.
bool readOnlyForUser(const std::filesystem::path& path, const struct stat& existing)
{
    if (::geteuid() == 0)
        return (existing.st_mode & 0222) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

std::optional<std::string> syncFolder(const std::filesystem::path& path)
{
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemText(errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename is still made.
    if (synced != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
        return systemText(error);
    return std::nullopt;
}

std::optional<std::string> writeImpl(const std::filesystem::path& given,
                                     std::span<const std::uint8_t> data,
                                     const WriteOptions& options)
{
    std::filesystem::path path = given;
    if (auto error = resolveLinks(path))
        return error;
    struct stat existing {
    };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return systemText(EISDIR);
        if (!S_ISREG(existing.st_mode))
            return std::string("Not a regular file");
        if (readOnlyForUser(path, existing))
            return std::string(kReadOnly);
    }
    removeLeftovers(path);

    // mkstemp creates the file for the owner only; an existing file's owner,
    // group and mode are then copied, a new file widened unless private.
    TempFile temp(tempPrefix(path).string() + "XXXXXX");
    temp.fd_ = ::mkostemp(temp.name_.data(), O_CLOEXEC);
    if (temp.fd_ < 0) {
        temp.kept_ = true; // nothing was created
        return systemText(errno);
    }
    if (::flock(temp.fd_, LOCK_EX | LOCK_NB) != 0)
        return systemText(errno);
    if (exists) {
        struct stat mine {
        };
        if (::fstat(temp.fd_, &mine) != 0)
            return systemText(errno);
        if ((mine.st_uid != existing.st_uid || mine.st_gid != existing.st_gid) &&
            ::fchown(temp.fd_, existing.st_uid, existing.st_gid) != 0) {
            // The replacement would change hands: refused rather than
            // taking the file from its owner. A group the user is not in
            // cannot be given; the file stays the user's own.
            if (errno != EPERM)
                return systemText(errno);
            if (mine.st_uid != existing.st_uid)
                return std::string("Owned by another user, not replaced");
        }
        if (::fchmod(temp.fd_, existing.st_mode & 07777) != 0)
            return systemText(errno);
    } else if (!options.userOnly) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(temp.fd_, 0666 & ~mask) != 0)
            return systemText(errno);
    }

    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(temp.fd_, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemText(errno);
        }
        if (written == 0)
            return systemText(EIO);
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(temp.fd_) != 0)
        return systemText(errno);
    const int fd = temp.fd_;
    temp.fd_ = -1;
    if (::close(fd) != 0)
        return systemText(errno);
    if (::rename(temp.name_.c_str(), path.c_str()) != 0)
        return systemText(errno);
    temp.kept_ = true;
    // A power cut after a reported save must not bring the old file back.
    return syncFolder(path);
}

#endif

} // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const std::uint8_t> data,
                                               const WriteOptions& options)
{
    if (path.empty())
        return std::string("No file name");
    return writeImpl(path, data, options);
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view text, const WriteOptions& options)
{
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

} // namespace vms::files
