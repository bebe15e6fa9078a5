#include "AnalyzerDeviceInfo.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Application.h"
#include "HeapStats.h"
#include "NetworkReachability.h"
#include "Screen.h"

namespace android {
namespace {

long ClockTicks() {
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Every directory below `folder` whose name starts with `prefix`, sorted.
std::vector<std::filesystem::path> Children(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::optional<std::int64_t> AnalyzerDeviceInfo::ReadInt(const std::filesystem::path& file) const {
    std::ifstream in(file);
    std::int64_t value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

std::filesystem::path AnalyzerDeviceInfo::DataDir() const {
    return roots_.dataDir.empty() ? std::filesystem::path(engine::Application::persistentDataPath()) : roots_.dataDir;
}

std::int64_t AnalyzerDeviceInfo::getTotalPss() {
    std::int64_t pss = 0;
    std::ifstream in(roots_.proc / "self" / "smaps_rollup");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Pss:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        std::int64_t kb = 0;
        if (fields >> kb) {
            pss = kb;
            break;
        }
    }
    lastPss_.store(pss, std::memory_order_relaxed);
    return pss;
}

std::int64_t AnalyzerDeviceInfo::getTotalPss5min() {
    const std::int64_t last = lastPss_.load(std::memory_order_relaxed);
    return last >= 0 ? last : getTotalPss();
}

int AnalyzerDeviceInfo::GetBatteryTemperature() {
    for (const auto& supply : Children(roots_.sys / "class" / "power_supply", "")) {
        std::ifstream type(supply / "type");
        std::string text;
        std::getline(type, text);
        if (Trimmed(text) != "Battery") continue;
        if (auto tenths = ReadInt(supply / "temp")) return static_cast<int>(*tenths / 10);
    }
    return 0;
}

int AnalyzerDeviceInfo::GetCpuTemperature() {
    const auto zones = Children(roots_.sys / "class" / "thermal", "thermal_zone");
    // A zone that names the processor first, else the first zone that reads.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& zone : zones) {
            std::ifstream typeFile(zone / "type");
            std::string type;
            std::getline(typeFile, type);
            const bool cpu = type.find("cpu") != std::string::npos || type.find("pkg") != std::string::npos ||
                             type.find("soc") != std::string::npos;
            if (pass == 0 && !cpu) continue;
            if (auto milli = ReadInt(zone / "temp")) return static_cast<int>(*milli / 1000);
        }
    }
    return 0;
}

std::optional<double> AnalyzerDeviceInfo::ProcessCpuSeconds() const {
    std::ifstream in(roots_.proc / "self" / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields start after its closing parenthesis.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int i = 3; i <= 15 && (fields >> field); ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    if (!fields) return std::nullopt;
    return (utime + stime) / static_cast<double>(ClockTicks());
}

std::optional<double> AnalyzerDeviceInfo::ProcessStartSeconds() const {
    std::ifstream in(roots_.proc / "self" / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && (fields >> field); ++i) {
        if (i == 22) return std::stod(field) / static_cast<double>(ClockTicks());
    }
    return std::nullopt;
}

std::optional<double> AnalyzerDeviceInfo::UptimeSeconds() const {
    std::ifstream in(roots_.proc / "uptime");
    double up = 0;
    if (!(in >> up)) return std::nullopt;
    return up;
}

float AnalyzerDeviceInfo::getCpuRate() {
    std::lock_guard lock(mutex_);
    const auto cpu = ProcessCpuSeconds();
    if (!cpu) return 0.0f;
    const auto now = std::chrono::steady_clock::now();
    double wall = 0.0;
    if (haveLast_) {
        wall = std::chrono::duration<double>(now - lastWall_).count();
    } else {
        const auto start = ProcessStartSeconds();
        const auto up = UptimeSeconds();
        if (start && up) wall = *up - *start;
    }
    const double used = haveLast_ ? *cpu - lastCpu_ : *cpu;
    haveLast_ = true;
    lastCpu_ = *cpu;
    lastWall_ = now;
    if (wall <= 0.0) return 0.0f;
    return static_cast<float>(std::max(used, 0.0) / wall * 100.0);
}

std::int64_t AnalyzerDeviceInfo::getJavaHeap() { return 0; }

std::int64_t AnalyzerDeviceInfo::getNativeHeap() { return runtime::HeapUsedBytes() / 1024; }

std::int64_t AnalyzerDeviceInfo::getTotalMemory_meminfo() {
    std::ifstream in(roots_.proc / "meminfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        std::int64_t kb = 0;
        if (fields >> kb) return kb * 1024;
    }
    return 0;
}

std::string AnalyzerDeviceInfo::getSoC() {
    std::ifstream in(roots_.proc / "cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) == 0 || line.rfind("Hardware", 0) == 0) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (!value.empty()) return Trimmed(value);
        }
    }
    return {};
}

std::string AnalyzerDeviceInfo::getOperatorName() { return {}; }

int AnalyzerDeviceInfo::getCurrentNetType() {
    switch (engine::Application::internetReachability()) {
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return 1;
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return 4;
        default:
            return 0;
    }
}

std::int64_t AnalyzerDeviceInfo::getSDCardStorage() { return 0; }
std::int64_t AnalyzerDeviceInfo::getSDCardStorage_avail() { return 0; }

std::int64_t AnalyzerDeviceInfo::getSystemStorage() {
    struct statvfs fs {};
    if (statvfs(DataDir().c_str(), &fs) != 0) return 0;
    return static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize) / (1024 * 1024);
}

std::int64_t AnalyzerDeviceInfo::getSystemStorage_avail() {
    struct statvfs fs {};
    if (statvfs(DataDir().c_str(), &fs) != 0) return 0;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize) / (1024 * 1024);
}

std::int64_t AnalyzerDeviceInfo::getMemoryInfoThrottleTime() { return 0; }

std::vector<int> AnalyzerDeviceInfo::getSupportedRefreshRates() { return {getCurrentRefreshRate()}; }

int AnalyzerDeviceInfo::getCurrentRefreshRate() { return engine::Screen::currentResolution().refreshRate; }

int AnalyzerDeviceInfo::getVersionCode() { return 1; }

}  // namespace android
