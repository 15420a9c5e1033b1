#include "files/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vms::files
{

namespace
{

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
        return systemText(ERROR_ACCESS_DENIED);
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

// A new file beside the target, never one that exists already.
HANDLE createTemp(const std::filesystem::path& path, std::filesystem::path& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp += L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                std::to_wstring(counter.fetch_add(1)) + L".tmp";
        HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

std::optional<std::string> writeImpl(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> data, const WriteOptions&)
{
    if (auto refused = checkTarget(path))
        return refused;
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

std::optional<std::string> writeImpl(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> data,
                                     const WriteOptions& options)
{
    struct stat existing {
    };
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return systemText(EISDIR);
        if (!S_ISREG(existing.st_mode))
            return std::string("Not a regular file");
    }

    // mkstemp creates the file for the owner only; widen it afterwards
    // unless the data is private.
    TempFile temp(path.string() + ".XXXXXX");
    temp.fd_ = ::mkstemp(temp.name_.data());
    if (temp.fd_ < 0) {
        temp.kept_ = true; // nothing was created
        return systemText(errno);
    }
    if (!options.userOnly) {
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
    return std::nullopt;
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
