#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantrel::perfanalyzer {

// The analyzer's Android device-info class as the Android provider calls it. Any method may
// throw (a platform exception); the provider logs it and uses its fallback. The sampling
// methods are called on the provider's sampling thread, the others on the caller's thread,
// so an implementation is thread-safe.
class DeviceInfoJavaClass {
public:
    virtual ~DeviceInfoJavaClass() = default;

    virtual std::int64_t getTotalPss() = 0;      // KB
    virtual std::int64_t getTotalPss5min() = 0;  // KB
    virtual int GetBatteryTemperature() = 0;
    virtual int GetCpuTemperature() = 0;
    virtual float getCpuRate() = 0;                     // percent
    virtual std::int64_t getJavaHeap() = 0;             // KB
    virtual std::int64_t getNativeHeap() = 0;           // KB
    virtual std::int64_t getTotalMemory_meminfo() = 0;  // bytes
    virtual std::string getSoC() = 0;
    virtual std::string getOperatorName() = 0;
    // 1 WiFi, 2 2G, 3 3G, 4 4G, 5 5G.
    virtual int getCurrentNetType() = 0;
    virtual std::int64_t getSDCardStorage() = 0;
    virtual std::int64_t getSystemStorage() = 0;
    virtual std::int64_t getSDCardStorage_avail() = 0;
    virtual std::int64_t getSystemStorage_avail() = 0;
    virtual std::int64_t getMemoryInfoThrottleTime() = 0;
    virtual std::vector<int> getSupportedRefreshRates() = 0;  // of the current activity
    virtual int getCurrentRefreshRate() = 0;                  // of the current activity
    // The package's "versionCode" from the package manager.
    virtual int getVersionCode() = 0;
};

}  // namespace zantrel::perfanalyzer
