#pragma once

#include <functional>
#include <string_view>

namespace net {

// Where the network layer's own fault lines go when the caller handed it no logger of its own
// (a throwing completion, a worker fault, a refused URL). Until a sink is set they go to stderr;
// the engine sets its error log as the sink when it loads, so captured logs see these lines.
// Both may be called from any thread; the sink runs on the thread that logs.
using LogSink = std::function<void(std::string_view line)>;
void SetLogSink(LogSink sink);
void Log(std::string_view line);

}  // namespace net
