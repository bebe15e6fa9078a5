#pragma once

#include <filesystem>

namespace engine {

// What the system tells about the device. Thread-safe.
class SystemInfo {
public:
    // The battery's charge 0..1 from the first battery under <root>/class/power_supply
    // (its "capacity" / 100); -1 when the system has no battery.
    static float batteryLevel();
    // The /sys folder the figures are read from (tests point it at a fixture).
    static void SetSysRoot(std::filesystem::path root);
    static std::filesystem::path SysRoot();
    // The software screen reads back asynchronously (AsyncGPUReadback).
    static bool supportsAsyncGPUReadback() { return true; }
};

}  // namespace engine
