#include "SystemInfo.h"

#include "Hash.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

struct Roots {
    std::mutex mutex;
    std::filesystem::path sys = "/sys";
};

Roots& R() {
    static Roots& roots = *new Roots;
    return roots;
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

void SystemInfo::SetSysRoot(std::filesystem::path root) {
    std::lock_guard lock(R().mutex);
    R().sys = std::move(root);
}

std::filesystem::path SystemInfo::SysRoot() {
    std::lock_guard lock(R().mutex);
    return R().sys;
}

float SystemInfo::batteryLevel() {
    const auto folder = SysRoot() / "class" / "power_supply";
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        supplies.push_back(it->path());
    }
    std::sort(supplies.begin(), supplies.end());
    for (const auto& supply : supplies) {
        if (FirstLine(supply / "type") != "Battery") continue;
        const std::string capacity = FirstLine(supply / "capacity");
        try {
            std::size_t used = 0;
            const int percent = std::stoi(capacity, &used);
            if (used == 0) continue;
            return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
        } catch (...) {
            continue;
        }
    }
    return -1.0f;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    static const std::string id = [] {
        std::string machine = FirstLine("/etc/machine-id");
        if (machine.empty()) return std::string("n/a");
        return runtime::ToHex(runtime::Sha1(machine));
    }();
    return id;
}

}  // namespace engine

namespace engine {

std::string_view to_string(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::French:
            return "French";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Italian:
            return "Italian";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Korean:
            return "Korean";
        case SystemLanguage::Portuguese:
            return "Portuguese";
        case SystemLanguage::Russian:
            return "Russian";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Unknown:
            break;
    }
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    const std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : "";
    if (language == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant")
            return SystemLanguage::ChineseTraditional;
        if (region.empty()) return SystemLanguage::Chinese;
        return SystemLanguage::ChineseSimplified;
    }
    static constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
        {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},   {"de", SystemLanguage::German},
        {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean},
        {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},  {"es", SystemLanguage::Spanish},
    };
    for (const auto& [code, value] : kCodes) {
        if (language == code) return value;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage systemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

}  // namespace engine
