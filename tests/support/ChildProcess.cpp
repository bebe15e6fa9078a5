/*
 * Starts a program with posix_spawn, collects its output through a pipe or a file, and reaps it
 * exactly once. The constructor wires up the output, the read methods drain the pipe, and TryWait,
 * Wait and Stop share the cached status, which also marks the pid as no longer usable.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

// Exit code 3 gives 3; an end by a signal such as SIGKILL has no exit code and gives -1.
int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOutput options) {
    if (argv.empty()) throw std::runtime_error("ChildProcess: no program");
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of started programs, since a stray write end would hold
    // back the end of the output. The dup2 copy made for standard output does not inherit the
    // flag.
    if (options.outputFile.empty() && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("ChildProcess: pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.outputFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.errorFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else if (options.withErrors) {
        // File actions run in the order they were added, so standard output already points to its
        // pipe or file when it is copied here.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never see the end of the output.
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (spawned != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        pid_ = -1;
        // posix_spawn returns the error number itself instead of setting errno.
        throw std::runtime_error("ChildProcess: cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    if (pipeFds[0] >= 0) out_ = ::fdopen(pipeFds[0], "r");
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) Stop(SIGKILL);
    if (out_) std::fclose(out_);
}

std::string ChildProcess::ReadLine() {
    std::string line;
    if (!out_) return line;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    return line;
}

std::string ChildProcess::ReadAllFor(std::chrono::milliseconds limit, bool* timedOut) {
    std::string all;
    *timedOut = false;
    if (!out_) return all;
    // Reads the descriptor directly, so bytes that ReadLine's stream has already buffered would be
    // missed.
    const int fd = ::fileno(out_);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            *timedOut = true;
            return all;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) continue;  // the deadline is checked above
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return all;  // the program closed its output
        all.append(buffer, static_cast<size_t>(n));
    }
}

std::optional<int> ChildProcess::TryWait() {
    // A reaped pid may be given to another process, so once a status is stored waitpid is not
    // called again.
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = StatusOf(raw);
    return status_;
}

int ChildProcess::Wait() {
    if (!status_ && pid_ > 0) {
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {}
        status_ = StatusOf(raw);
    }
    return status_.value_or(-1);
}

int ChildProcess::Stop(int signal) {
    // TryWait comes first so that a program that has already ended is reaped, not signalled.
    if (!TryWait() && pid_ > 0) ::kill(pid_, signal);
    return Wait();
}

RunResult RunToEnd(std::vector<std::string> argv, std::chrono::milliseconds limit) {
    RunResult result;
    ChildProcess child(std::move(argv));
    result.output = child.ReadAllFor(limit, &result.timedOut);
    // On a timeout the status from Stop is dropped for -1; the output read so far is still
    // returned.
    result.status = result.timedOut ? (child.Stop(SIGKILL), -1) : child.Wait();
    return result;
}

}  // namespace testsupport
