#pragma once

// Where the command line's words go: results to standard output (text, or
// with --json one JSON document per result), errors to standard error, and
// progress to standard error only when it is a terminal.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vms::cli
{

using Json = nlohmann::ordered_json;

class Output
{
public:
    explicit Output(bool json);

    bool json() const { return m_json; }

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
    // {"error": {"code": ..., "message": ...}} plus `extra`'s keys on
    // standard output. Returns `code`.
    int fail(int code, std::string_view message, const Json& extra = Json::object());

    // A line for the person at a terminal (standard error), else nothing.
    void hint(std::string_view text);

    // "label done/total" on one rewritten line, only on a terminal.
    void progress(std::string_view label, std::size_t done, std::size_t total);
    void endProgress();

private:
    bool m_json;
    bool m_terminal;
    bool m_progressShown = false;
};

// Reads all of standard input (a file given as "-"), bytes as they are;
// more than `limit` bytes is refused unread. Returns what went wrong.
std::optional<std::string> readStandardInput(std::string& text, std::size_t limit);

} // namespace vms::cli
