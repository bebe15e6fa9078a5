#include "NetLog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace net {

namespace {

struct SinkState {
    std::mutex mutex;
    std::shared_ptr<const LogSink> sink;
};

// Never destroyed: worker threads may log while statics are torn down.
SinkState& State() {
    static SinkState* state = new SinkState;
    return *state;
}

}  // namespace

void SetLogSink(LogSink sink) {
    auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(State().mutex);
    State().sink = std::move(next);
}

void Log(std::string_view line) {
    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard lock(State().mutex);
        sink = State().sink;
    }
    if (sink) {
        (*sink)(line);
    } else {
        std::fprintf(stderr, "[net] %.*s\n", static_cast<int>(line.size()), line.data());
    }
}

}  // namespace net
