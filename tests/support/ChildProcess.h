#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Where a child program's output goes.
struct ChildOutput {
    // Empty: a pipe, read with ReadLine / ReadAllFor.
    std::filesystem::path outputFile;
    // False: the error output stays the test's own, so the output holds standard output only.
    bool withErrors = true;
    // Not empty: the error output goes to this file instead (withErrors is then not read).
    std::filesystem::path errorFile;
};

// A program started for a test with its arguments (no shell in between). Its standard output
// (and its error output, unless told apart) goes either to a file or to a pipe the test reads. Dropping the object kills a
// program still running and reaps it, so no test leaves one behind.
class ChildProcess {
public:
    // argv[0] is the program's path. Throws std::runtime_error when it cannot be started.
    explicit ChildProcess(std::vector<std::string> argv, ChildOutput options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // One line without its line break; empty at the end of the output (pipe mode only).
    std::string ReadLine();
    // Everything up to the end of the output or until `limit` has passed (then *timedOut is set);
    // pipe mode, and not after ReadLine.
    std::string ReadAllFor(std::chrono::milliseconds limit, bool* timedOut);
    // The exit status once the program has ended, without waiting: its exit code, or -1 when a
    // signal ended it.
    std::optional<int> TryWait();
    // Waits for the end; the status as TryWait gives it.
    int Wait();
    // Sends `signal` (when still running) and waits.
    int Stop(int signal);

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::optional<int> status_;
};

struct RunResult {
    int status = -1;  // exit code, or -1 for a signal or the time limit
    bool timedOut = false;
    std::string output;  // standard output and error together
};

// Runs the program to its end and returns what it printed; after `limit` it is killed.
RunResult RunToEnd(std::vector<std::string> argv, std::chrono::milliseconds limit = std::chrono::minutes(3));

}  // namespace testsupport
