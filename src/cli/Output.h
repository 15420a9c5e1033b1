#pragma once

// Where the command line's words go: results to standard output (text, or
// with --json one JSON document per result), errors to standard error, and
// progress to standard error only when it is a terminal.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace vms::cli
{

using Json = nlohmann::ordered_json;

class Output
{
public:
    explicit Output(bool json);

    bool json() const { return FJson; }

    // One JSON document, one line, flushed at once (scripts read line by line).
    void document(const Json& document);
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
    bool FJson;
    bool FTerminal;
    bool FProgressShown = false;
};

} // namespace vms::cli
