#pragma once

// Runs the command line as a user would: a child process with its standard
// output and error on pipes (or standard error on a terminal), its
// environment, and its exit code.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vms::test
{

struct SpawnOptions {
    std::map<std::string, std::string> environment; // added to the test's own
    bool stderrTerminal = false;                    // a pty instead of a pipe
    std::vector<std::string> wrapper;               // run through this program first
    std::string standardInput;                      // a file to read; empty: /dev/null
};

class Child
{
public:
    Child(const std::vector<std::string>& arguments, const SpawnOptions& options = {});
    ~Child(); // kills a child still running

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until `text` appears on standard output (or error), the stream
    // ends, or `timeout` passes; true if it appeared.
    bool waitForOutput(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitForError(const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Reads until `done` holds for standard output (error) so far, the stream ends,
    // or `timeout` passes; true if it held.
    bool waitForOutputWhere(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitForErrorWhere(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void signal(int number);
    // Reads both streams to their end and waits for the exit; the exit code,
    // or 128 + the signal that ended it.
    int finish();

    const std::string& out() const { return m_out; }
    const std::string& err() const { return FErr; }

private:
    bool readSome(std::chrono::milliseconds timeout);
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    int FPid = -1;
    int FOutFd = -1;
    int FErrFd = -1;
    std::string m_out;
    std::string FErr;
    int FExit = -1;
};

struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};

// Runs to the end.
Result run(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

} // namespace vms::test
