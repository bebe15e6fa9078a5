#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "NetworkReachability.h"

namespace zantrel::perfanalyzer {

// The device facts the analyzer describes itself with (model, name, OS, memory size,
// processor count and frequency), read from /proc, /sys and the system on Linux. Read once
// and kept; tests replace them with Override. Thread-safe.
class DeviceSystemInfo {
public:
    struct Facts {
        std::string deviceModel;
        std::string deviceName;
        std::string operatingSystem;
        std::string processorType;
        int systemMemorySize = 0;    // MB; 0 when unknown
        int processorFrequency = 0;  // MHz; 0 when unknown
        int processorCount = 1;
        bool supportsAsyncGPUReadback = false;  // the engine's read-back (true for the software screen)
    };

    static Facts Get();
    static void Override(Facts facts);
    // Back to the figures of this machine.
    static void Reset();

    static std::string DeviceModel() { return Get().deviceModel; }
    static std::string DeviceName() { return Get().deviceName; }
    static std::string OperatingSystem() { return Get().operatingSystem; }
    static int SystemMemorySize() { return Get().systemMemorySize; }
    static int ProcessorFrequency() { return Get().processorFrequency; }
    static int ProcessorCount() { return Get().processorCount; }

    // Reads this machine (what Get caches).
    static Facts ReadFromSystem();
    // Non-loopback interfaces that are up and have an address: wireless ones count as the
    // local network, mobile-broadband ones as carrier data, wired ones as the local network.
    static engine::NetworkReachability ProbeReachability();

    // Parsers of the system files, for the readers above.
    static std::optional<int> ParseMemTotalMB(std::string_view meminfo);
    // The highest "cpu MHz" of /proc/cpuinfo.
    static std::optional<int> ParseCpuInfoMHz(std::string_view cpuinfo);
    // "model name" (x86) or "Hardware"/"Model" (ARM) of /proc/cpuinfo.
    static std::string ParseCpuModel(std::string_view cpuinfo);
    // PRETTY_NAME of /etc/os-release, unquoted.
    static std::string ParseOsPrettyName(std::string_view osRelease);
};

}  // namespace zantrel::perfanalyzer
