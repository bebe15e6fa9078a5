/*
 * Sends each log message to stderr, to registered sinks and to the Application log events. The Log
 * functions all go through Write, which drops messages logged from inside a delivery on the same
 * thread. Sinks are kept in an immutable list behind a shared pointer, so a delivery works on its
 * snapshot while others change the registration. Where both mutexes are needed, deliver is taken
 * before list.
 */
#include "Debug.h"

#include "ProfilerStats.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "Application.h"
#include "MainThread.h"
#include "NetLog.h"
#include "Signal.h"

namespace engine {

namespace {

struct DebugState {
    // Held while sinks run, so RemoveSink waits for a delivery in progress on another thread.
    std::recursive_mutex deliver;
    // Guards sinks and lastToken, and is held just long enough to read or replace them, not while
    // a sink runs.
    std::mutex list;
    std::shared_ptr<const std::vector<std::pair<Debug::SinkToken, Debug::Sink>>> sinks;
    Debug::SinkToken lastToken = 0;
    std::atomic<bool> stderrEnabled{true};
    std::atomic<bool> enabled{true};
};

// Never destroyed: threads may log while statics are torn down.
DebugState& State() {
    static DebugState* state = new DebugState;
    return *state;
}

// Per thread, so one thread's delivery does not silence another's messages.
thread_local int tLogDepth = 0;

char Prefix(LogType type) {
    switch (type) {
        case LogType::Error:
            return 'E';
        case LogType::Assert:
            return 'A';
        case LogType::Warning:
            return 'W';
        case LogType::Log:
            return 'I';
        case LogType::Exception:
            return 'X';
    }
    return '?';
}

// The network layer's own fault lines join the log as errors, where sinks and tests see them.
[[maybe_unused]] const bool kNetLinesJoinTheLog = [] {
    net::SetLogSink([](std::string_view line) { Debug::LogError("[net] " + std::string(line)); });
    return true;
}();

}  // namespace

namespace detail {
// Being noexcept, this would end the process if an exception escaped from logging, so such an
// exception is swallowed.
void ReportHandlerException(std::exception_ptr error) noexcept {
    try {
        Debug::LogException(error);
    } catch (...) {}
}
}  // namespace detail

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }
void Debug::LogException(const std::exception& error) { Write(LogType::Exception, Describe(error)); }
void Debug::LogException(std::exception_ptr error) { Write(LogType::Exception, Describe(error)); }

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    DebugState& state = State();
    // Without the depth test a sink that logs would call itself without end. The depth stays
    // raised through the event calls below, which covers their handlers as well.
    if (!state.enabled.load() || tLogDepth > 0) return;
    ++tLogDepth;
    struct DepthGuard {
        ~DepthGuard() { --tLogDepth; }
    } depthGuard;

    // Owned copies, because the posted main-thread call may run after the caller's views have
    // expired.
    LogEntry entry{type, std::string(message), std::string(stackTrace)};
    {
        ProfilerMarkerScope marker("logStringToConsole");
        std::lock_guard deliver(state.deliver);
        if (state.stderrEnabled.load()) {
            std::string line = "[";
            line += Prefix(type);
            line += "] ";
            line += entry.message;
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        std::shared_ptr<const std::vector<std::pair<SinkToken, Sink>>> sinks;
        {
            std::lock_guard list(state.list);
            sinks = state.sinks;
        }
        if (sinks) {
            for (const auto& [token, sink] : *sinks) {
                try {
                    sink(entry);
                } catch (...) {
                    // A failing sink must not take logging down with it.
                }
            }
        }
    }

    // Runs on the logging thread, after the sink lock is released.
    Application::logMessageReceivedThreaded().Invoke(entry.message, entry.stackTrace, type);
    auto& mainEvent = Application::logMessageReceived();
    if (mainEvent.Count() == 0) return;
    if (MainThread::IsMainThread()) {
        mainEvent.Invoke(entry.message, entry.stackTrace, type);
    } else {
        MainThread::Post([entry = std::move(entry)] {
            Application::logMessageReceived().Invoke(entry.message, entry.stackTrace, entry.type);
        });
    }
}

// Takes list but not deliver, so a sink may be added during a delivery; it joins from the next
// message. Tokens start at 1.
Debug::SinkToken Debug::AddSink(Sink sink) {
    DebugState& state = State();
    std::lock_guard list(state.list);
    auto next = std::make_shared<std::vector<std::pair<SinkToken, Sink>>>(
        state.sinks ? *state.sinks : std::vector<std::pair<SinkToken, Sink>>{});
    SinkToken token = ++state.lastToken;
    next->emplace_back(token, std::move(sink));
    state.sinks = std::move(next);
    return token;
}

// Once this returns on a thread that is not itself delivering, the sink is not running and will
// not be called again. Called from inside a sink, the recursive lock lets it through, but the
// snapshot in use still holds the removed sink. An unknown token removes nothing.
void Debug::RemoveSink(SinkToken token) {
    DebugState& state = State();
    std::lock_guard deliver(state.deliver);
    std::lock_guard list(state.list);
    if (!state.sinks) return;
    auto next = std::make_shared<std::vector<std::pair<SinkToken, Sink>>>(*state.sinks);
    std::erase_if(*next, [token](const auto& entry) { return entry.first == token; });
    state.sinks = std::move(next);
}

void Debug::SetStderrEnabled(bool enabled) { State().stderrEnabled.store(enabled); }
bool Debug::stderrEnabled() { return State().stderrEnabled.load(); }
void Debug::SetLogEnabled(bool enabled) { State().enabled.store(enabled); }
bool Debug::logEnabled() { return State().enabled.load(); }

std::string Debug::TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangled buffer comes from malloc; free accepts the null left by a failure.
    std::free(demangled);
    return name;
}

// typeid looks through the reference, so a derived exception is named by its own type.
std::string Debug::Describe(const std::exception& error) { return TypeName(typeid(error)) + ": " + error.what(); }

std::string Debug::Describe(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined, so that case is answered first.
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Describe(e);
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine
