#include "DeviceInfoReader.h"

#include "Utf.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace android {

std::optional<std::string> DeviceInfoReader::FirstLine(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    // device-tree strings end in NUL
    while (!line.empty() && (line.back() == '\0' || line.back() == '\r')) line.pop_back();
    line = runtime::Trim(line);
    if (line.empty()) return std::nullopt;
    return line;
}

std::string DeviceInfoReader::DeviceModel() const {
    if (auto name = FirstLine(roots_.sys / "devices/virtual/dmi/id/product_name")) return *name;
    if (auto model = FirstLine(roots_.proc / "device-tree/model")) return *model;
    std::ifstream cpu(roots_.proc / "cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        if (line.rfind("model name", 0) == 0 || line.rfind("Hardware", 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = runtime::Trim(line.substr(colon + 1));
                if (!value.empty()) return value;
            }
        }
    }
    return "Linux";
}

std::string DeviceInfoReader::Manufacturer() const {
    return FirstLine(roots_.sys / "devices/virtual/dmi/id/sys_vendor").value_or("");
}

std::string DeviceInfoReader::OsVersion() const { return FirstLine(roots_.proc / "sys/kernel/osrelease").value_or(""); }

int DeviceInfoReader::CpuCount() const {
    std::ifstream cpu(roots_.proc / "cpuinfo");
    int count = 0;
    for (std::string line; std::getline(cpu, line);)
        if (line.rfind("processor", 0) == 0) ++count;
    return count > 0 ? count : 1;
}

long long DeviceInfoReader::TotalMemoryKb() const {
    std::ifstream mem(roots_.proc / "meminfo");
    for (std::string line; std::getline(mem, line);) {
        if (line.rfind("MemTotal:", 0) == 0) {
            std::istringstream fields(line.substr(9));
            long long kb = 0;
            if (fields >> kb) return kb;
        }
    }
    return 0;
}

std::string DeviceInfoReader::MachineId() const { return FirstLine(roots_.etc / "machine-id").value_or(""); }

std::string DeviceInfoReader::LanguageTagFromLocale(std::string locale) {
    if (auto at = locale.find('@'); at != std::string::npos) locale.resize(at);
    if (auto dot = locale.find('.'); dot != std::string::npos) locale.resize(dot);
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    for (char& c : locale)
        if (c == '_') c = '-';
    return locale;
}

std::string DeviceInfoReader::LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

}  // namespace android
