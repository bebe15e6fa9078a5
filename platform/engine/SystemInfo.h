#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

    // The graphics device of the headless player: the software screen, which draws into
    // system memory and so has no memory of its own (0 MB).
    static std::string graphicsDeviceName() { return "Headless Software Screen"; }
    static std::string graphicsDeviceVersion() { return "Software 1.0 (RGBA8 framebuffer)"; }
    static int graphicsMemorySize() { return 0; }
    static int graphicsDeviceID() { return 0; }
    static std::string graphicsDeviceType() { return "Null"; }
    static std::string graphicsDeviceVendor() { return "grintax"; }
    static int graphicsDeviceVendorID() { return 0; }
    static bool supportsInstancing() { return false; }

    // A stable id of this machine: the SHA-1 of /etc/machine-id in hex (the raw id is not given
    // out), or "n/a" when the system has none.
    static std::string deviceUniqueIdentifier();
};

// The languages the player tells apart, by the names the engine gives them.
enum class SystemLanguage {
    Chinese,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

std::string_view to_string(SystemLanguage language);

// From a locale name such as "zh_CN.UTF-8", "en_US" or "C"; Unknown for none.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The system language from LC_ALL, LC_MESSAGES or LANG (the first that is set).
SystemLanguage systemLanguage();

}  // namespace engine
