/*
 * Routes the command line's output: results go to standard output, and messages and progress go to
 * standard error. Every writer except progress() first calls endProgress(), so a partly drawn
 * progress line is wiped before other text lands on the same terminal. Between hold() and
 * release() the latest JSON document waits, so a later interruption can still be written into it.
 * fail() joins a message and an error document into one call. The free functions read a stream
 * whole under a size limit, or write bytes to a stream, and return an error text or nullopt.
 */
#include "cli/Output.h"

#include "cli/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define VMS_ISATTY _isatty
#define VMS_FILENO _fileno
#else
#include <unistd.h>
#define VMS_ISATTY ::isatty
#define VMS_FILENO ::fileno
#endif

namespace vms::cli
{

// m_progress reads m_terminal, which is declared and so initialised before it. A quiet run never
// shows progress, even when it is asked for. Without an explicit request, progress follows whether
// standard error is a terminal.
Output::Output(bool json, bool quiet, std::optional<bool> progress)
    : m_json(json), m_quiet(quiet), m_terminal(VMS_ISATTY(VMS_FILENO(stderr)) != 0),
      m_progress(!quiet && progress.value_or(m_terminal))
{
}

void Output::document(const Json& document)
{
    // At most one document waits: a new one sends the one already held out at once.
    if (m_holding) {
        if (m_held)
            print(*m_held);
        m_held = document;
        return;
    }
    print(document);
}

void Output::release(bool interrupted)
{
    // Cleared first, so documents written after the release print directly.
    m_holding = false;
    if (!m_held)
        return;
    Json doc = std::move(*m_held);
    m_held.reset();
    // An error already in the document is kept. The interruption's own error is added only when
    // there is none, or when it is null.
    if (interrupted) {
        doc["interrupted"] = true;
        if (!doc.contains("error") || doc["error"].is_null())
            doc["error"] =
                errorJson(ErrorKind::Interrupted, "interrupted (after the save was finished)");
    }
    print(doc);
}

void Output::print(const Json& document)
{
    // Wipes any progress line from standard error, so the JSON line does not share the screen line
    // with it.
    endProgress();
    // Every document says which version of the keys it follows, first.
    Json versioned{{"jsonVersion", kJsonVersion}};
    // Json is ordered_json, so insertion order is kept; a "jsonVersion" in the document is dropped
    // so that the constant leads.
    for (const auto& [key, value] : document.items())
        if (key != "jsonVersion")
            versioned[key] = value;
    // A path that is not UTF-8 must not stop the output.
    const std::string text = versioned.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Output::raw(std::string_view bytes)
{
    endProgress();
#ifdef _WIN32
    // A settings file is the same bytes on every system.
    std::fflush(stdout);
    // The flush writes text already buffered under the old mode first; standard output stays
    // binary afterwards.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void Output::line(std::string_view text)
{
    // Quiet drops human lines only; note() and documents still print.
    if (m_quiet)
        return;
    endProgress();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Output::note(std::string_view text)
{
    endProgress();
    std::fputs("veltrano-mini-cli: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

Json Output::errorJson(ErrorKind kind, std::string_view message)
{
    const ErrorKindInfo& info = infoOf(kind);
    return Json{{"code", info.exitCode}, {"kind", info.name}, {"message", std::string(message)}};
}

int Output::fail(ErrorKind kind, std::string_view message, const Json& extra)
{
    // The message reaches standard error in every mode. In JSON mode the document goes through
    // document(), so it may be held; a key of `extra` named "error" would replace the error
    // object.
    note(message);
    if (m_json) {
        Json doc;
        doc["error"] = errorJson(kind, message);
        for (const auto& [key, value] : extra.items())
            doc[key] = value;
        document(doc);
    }
    return infoOf(kind).exitCode;
}

void Output::hint(std::string_view text)
{
    if (m_terminal && !m_quiet)
        note(text);
}

void Output::progress(std::string_view label, std::size_t done, std::size_t total)
{
    if (!m_progress)
        return;
    // "\r" returns to the start of the line, so each call overwrites the last, e.g. "reading
    // 3/40".
    std::fprintf(stderr, "\r%.*s %zu/%zu", static_cast<int>(label.size()), label.data(), done,
                 total);
    std::fflush(stderr);
    m_progressShown = true;
}

void Output::endProgress()
{
    if (!m_progressShown)
        return;
    // Blanks rather than an escape sequence: every console understands them.
    std::fprintf(stderr, "\r%*s\r", 60, "");
    std::fflush(stderr);
    m_progressShown = false;
}

namespace
{

// Reads 16384-byte chunks and checks the limit after each append. With a limit of 100 and input of
// exactly 100 bytes, the size is not over the limit, the short read ends the loop, and nullopt
// comes back. A short read means end of file or an error, and ferror tells them apart. On failure
// `text` keeps what was read.
std::optional<std::string> readAll(std::FILE* in, std::string& text, std::size_t limit)
{
    text.clear();
    char buffer[16384];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        text.append(buffer, n);
        if (text.size() > limit)
            return "more than " + std::to_string(limit) + " bytes, at most " +
                   std::to_string(limit);
        if (n < sizeof buffer) {
            if (std::ferror(in))
                return std::string(std::strerror(errno));
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<std::string> readStandardInput(std::string& text, std::size_t limit)
{
#ifdef _WIN32
    // Binary mode keeps "\r\n" from being translated on Windows.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return readAll(stdin, text, limit);
}

bool isDevice(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    // A failed status (a missing path, say) counts as no device, so the path is handled as an
    // ordinary file.
    return !ec && (type == std::filesystem::file_type::fifo ||
                   type == std::filesystem::file_type::character);
}

std::optional<std::string> readDevice(const std::filesystem::path& path, std::string& text,
                                      std::size_t limit)
{
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    if (in == nullptr)
        return std::string(std::strerror(errno));
    auto error = readAll(in, text, limit);
    std::fclose(in);
    return error;
}

std::optional<std::string> writeDevice(const std::filesystem::path& path, std::string_view bytes)
{
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr)
        return std::string(std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // errno is saved before fclose can change it; a write error is reported before a close error.
    const int error = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written)
        return std::string(std::strerror(error));
    if (!closed)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace vms::cli
