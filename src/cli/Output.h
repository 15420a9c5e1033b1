#pragma once

// Where the command line's words go: results to standard output (text, or
// with --json one JSON document per result), errors to standard error, and
// progress to standard error only when it is a terminal.

#include "cli/Options.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vms::cli
{

using Json = nlohmann::ordered_json;

class Output
{
public:
    // `quiet`: no results and no hints, only errors; `progress` overrides
    // the terminal check of standard error.
    explicit Output(bool json, bool quiet = false, std::optional<bool> progress = std::nullopt);

    bool json() const { return m_json; }

    // While held, the last document waits for release() instead of being
    // printed, so that what happens after the command (a save interrupted)
    // can still be said in it.
    void hold() { m_holding = true; }
    // Prints the held document, if any; with `interrupted`, marked so.
    void release(bool interrupted);

    // One JSON document, one line, flushed at once (scripts read line by line),
    // led by "jsonVersion".
    void document(const Json& document);
    // Bytes as they are on standard output (a file given as "-").
    void raw(std::string_view bytes);
    // One line of human text on standard output.
    void line(std::string_view text);
    // A message on standard error, whatever the mode.
    void note(std::string_view text);

    // An error: the message on standard error and, with --json, a document
    // {"error": {"code": ..., "kind": ..., "message": ...}} plus `extra`'s
    // keys on standard output. Returns the kind's exit code.
    int fail(ErrorKind kind, std::string_view message, const Json& extra = Json::object());

    // The "error" object of a document.
    static Json errorJson(ErrorKind kind, std::string_view message);

    // A line for the person at a terminal (standard error), else nothing.
    void hint(std::string_view text);

    // "label done/total" on one rewritten line, only on a terminal.
    void progress(std::string_view label, std::size_t done, std::size_t total);
    void endProgress();

private:
    void print(const Json& document);

    bool m_json;
    bool m_quiet;
    bool m_terminal;
    bool m_progress;
    bool m_progressShown = false;
    bool m_holding = false;
    std::optional<Json> m_held;
};

// Reads all of standard input (a file given as "-"), bytes as they are;
// more than `limit` bytes is refused unread. Returns what went wrong.
std::optional<std::string> readStandardInput(std::string& text, std::size_t limit);

// A pipe or a character device (/dev/null, a named pipe, <(...)): read and
// written as a stream, never replaced as a file is.
bool isDevice(const std::filesystem::path& path);
// The same as readStandardInput(), from such a path.
std::optional<std::string> readDevice(const std::filesystem::path& path, std::string& text,
                                      std::size_t limit);
// Writes `bytes` to such a path as they are; returns what went wrong.
std::optional<std::string> writeDevice(const std::filesystem::path& path, std::string_view bytes);

} // namespace vms::cli
