#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace zantrel {

// --perf-dump FILE: appends one JSON line per frame record the analyzer's ring read passes on
// ({"frame":{...}}, from the logic thread) and one per ended report
// ({"report":{"frameIndex","reportTime","keyEvents":[...]}}, from the main thread), each
// flushed at once. Install before the analyzer starts; Uninstall writes the running report's
// line and closes the file.
class PerfDump {
public:
    // False (with a message) when the file cannot be opened for appending.
    static bool Install(const std::string& path, std::string& error);
    static void Uninstall();

private:
    static void WriteLine(const std::string& line);
    static void WriteReport();
};

}  // namespace zantrel
