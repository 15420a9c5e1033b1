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

Output::Output(bool json) : m_json(json), m_terminal(VMS_ISATTY(VMS_FILENO(stderr)) != 0) {}

void Output::document(const Json& document)
{
    endProgress();
    // Every document says which version of the keys it follows, first.
    Json versioned{{"jsonVersion", kJsonVersion}};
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
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void Output::line(std::string_view text)
{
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

int Output::fail(int code, std::string_view message, const Json& extra)
{
    note(message);
    if (m_json) {
        Json doc;
        doc["error"] = {{"code", code}, {"message", std::string(message)}};
        for (const auto& [key, value] : extra.items())
            doc[key] = value;
        document(doc);
    }
    return code;
}

void Output::hint(std::string_view text)
{
    if (m_terminal)
        note(text);
}

void Output::progress(std::string_view label, std::size_t done, std::size_t total)
{
    if (!m_terminal)
        return;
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

std::optional<std::string> readStandardInput(std::string& text, std::size_t limit)
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    text.clear();
    char buffer[16384];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        text.append(buffer, n);
        if (text.size() > limit)
            return "more than " + std::to_string(limit) + " bytes, at most " +
                   std::to_string(limit);
        if (n < sizeof buffer) {
            if (std::ferror(stdin))
                return std::string(std::strerror(errno));
            return std::nullopt;
        }
    }
}

} // namespace vms::cli
