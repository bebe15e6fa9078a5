#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace android {

// The performance analyzer's device-info class on Linux: process memory from
// <proc>/self/smaps_rollup, the process's CPU rate, temperatures from <sys> (0 where absent),
// storage of the data folder, the chip, the refresh rates and the net type. The roots are
// settable so tests read a fixture tree. Thread-safe.
class AnalyzerDeviceInfo {
public:
    struct Roots {
        std::filesystem::path proc = "/proc";
        std::filesystem::path sys = "/sys";
        std::filesystem::path dataDir;  // empty: the engine's persistent data folder
    };

    AnalyzerDeviceInfo() = default;
    explicit AnalyzerDeviceInfo(Roots roots) : roots_(std::move(roots)) {}

    std::int64_t getTotalPss();  // KB; 0 when unknown
    // KB: no separate graphics memory here, so the same figure. Like a throttled source, it gives
    // the last getTotalPss reading (the sampler asks for both in a row: one walk of the process's
    // mappings, not two) and reads only when there was none.
    std::int64_t getTotalPss5min();
    // Degrees Celsius, 0 where the system has no sensor.
    int GetBatteryTemperature();
    int GetCpuTemperature();
    // Percent of one processor the process used since the last call (since its start at the
    // first call).
    float getCpuRate();
    std::int64_t getJavaHeap();             // KB (no Java heap: 0)
    std::int64_t getNativeHeap();           // KB in use by the allocator
    std::int64_t getTotalMemory_meminfo();  // bytes
    std::string getSoC();
    std::string getOperatorName();
    // 1 WiFi (local network), 4 carrier data, 0 none.
    int getCurrentNetType();
    std::int64_t getSDCardStorage();           // MB (no card: 0)
    std::int64_t getSystemStorage();           // MB of the data folder's file system
    std::int64_t getSDCardStorage_avail();     // MB
    std::int64_t getSystemStorage_avail();     // MB
    std::int64_t getMemoryInfoThrottleTime();  // ms; no throttle here: 0
    std::vector<int> getSupportedRefreshRates();
    int getCurrentRefreshRate();
    int getVersionCode();

private:
    std::optional<std::int64_t> ReadInt(const std::filesystem::path& file) const;
    std::filesystem::path DataDir() const;
    // Process CPU seconds (utime + stime) from <proc>/self/stat; none when unreadable.
    std::optional<double> ProcessCpuSeconds() const;
    std::optional<double> ProcessStartSeconds() const;  // since boot
    std::optional<double> UptimeSeconds() const;

    Roots roots_;
    std::atomic<std::int64_t> lastPss_{-1};  // KB; -1 before the first reading
    std::mutex mutex_;
    bool haveLast_ = false;
    double lastCpu_ = 0.0;
    std::chrono::steady_clock::time_point lastWall_;
};

}  // namespace android
