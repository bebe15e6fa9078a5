#include "Runtime/DeviceInfo/DeviceSystemInfo.h"

#include "SystemInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "Application.h"
#include "Convert.h"

namespace zantrel::perfanalyzer {
namespace {

struct FactsState {
    std::mutex mutex;
    std::optional<DeviceSystemInfo::Facts> facts;
};

FactsState& S() {
    static FactsState state;
    return state;
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Calls visit(key, value) for each "key: value" line.
template <class Visit>
void ForEachField(std::string_view text, char separator, Visit visit) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto colon = line.find(separator);
        if (colon == std::string_view::npos) continue;
        visit(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
}

// Firmware placeholders that name no product.
bool IsPlaceholder(std::string_view text) {
    return text.empty() || text == "To Be Filled By O.E.M." || text == "System Product Name" ||
           text == "Default string" || text == "None";
}

std::string ReadModel(const utsname& uts) {
    const std::string vendor{Trim(ReadFile("/sys/devices/virtual/dmi/id/sys_vendor"))};
    const std::string product{Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name"))};
    if (!IsPlaceholder(product)) {
        if (IsPlaceholder(vendor) || product.rfind(vendor, 0) == 0) return product;
        return vendor + " " + product;
    }
    const std::string board{Trim(ReadFile("/proc/device-tree/model"))};
    if (!board.empty()) return board;
    return std::string("Linux ") + uts.machine;
}

}  // namespace

DeviceSystemInfo::Facts DeviceSystemInfo::Get() {
    std::lock_guard lock(S().mutex);
    if (!S().facts) S().facts = ReadFromSystem();
    return *S().facts;
}

void DeviceSystemInfo::Override(Facts facts) {
    std::lock_guard lock(S().mutex);
    S().facts = std::move(facts);
}

void DeviceSystemInfo::Reset() {
    std::lock_guard lock(S().mutex);
    S().facts.reset();
}

DeviceSystemInfo::Facts DeviceSystemInfo::ReadFromSystem() {
    Facts facts;
    facts.supportsAsyncGPUReadback = engine::SystemInfo::supportsAsyncGPUReadback();
    utsname uts{};
    const bool haveUts = uname(&uts) == 0;
    facts.deviceModel = haveUts ? ReadModel(uts) : "Linux";

    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) facts.deviceName = host;
    if (facts.deviceName.empty()) facts.deviceName = facts.deviceModel;

    const std::string pretty = ParseOsPrettyName(ReadFile("/etc/os-release"));
    const std::string kernel = haveUts ? std::string(uts.sysname) + " " + uts.release : "Linux";
    facts.operatingSystem = pretty.empty() ? kernel : pretty + " (" + kernel + ")";

    facts.systemMemorySize = ParseMemTotalMB(ReadFile("/proc/meminfo")).value_or(0);

    const std::string cpuinfo = ReadFile("/proc/cpuinfo");
    const auto maxKHz = runtime::TryParseInt64(Trim(ReadFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
    if (maxKHz && *maxKHz > 0) {
        facts.processorFrequency = static_cast<int>(*maxKHz / 1000);
    } else {
        facts.processorFrequency = ParseCpuInfoMHz(cpuinfo).value_or(0);
    }
    facts.processorCount = engine::Application::processorCount();
    facts.processorType = ParseCpuModel(cpuinfo);
    return facts;
}

engine::NetworkReachability DeviceSystemInfo::ProbeReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return engine::NetworkReachability::NotReachable;
    bool local = false;
    bool carrier = false;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || !it->ifa_name) continue;
        const int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = it->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        const std::string_view name = it->ifa_name;
        const bool mobile = name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 || name.rfind("ppp", 0) == 0 ||
                            name.rfind("usb", 0) == 0;
        (mobile ? carrier : local) = true;
    }
    freeifaddrs(list);
    if (local) return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    return engine::NetworkReachability::NotReachable;
}

std::optional<int> DeviceSystemInfo::ParseMemTotalMB(std::string_view meminfo) {
    std::optional<int> result;
    ForEachField(meminfo, ':', [&](std::string_view key, std::string_view value) {
        if (result || key != "MemTotal") return;
        const auto space = value.find(' ');
        const auto kb = runtime::TryParseInt64(value.substr(0, space));
        if (kb && *kb >= 0) result = static_cast<int>(*kb / 1024);
    });
    return result;
}

std::optional<int> DeviceSystemInfo::ParseCpuInfoMHz(std::string_view cpuinfo) {
    std::optional<int> best;
    ForEachField(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
        if (key != "cpu MHz") return;
        const auto mhz = runtime::TryParseDouble(value);
        if (!mhz || !std::isfinite(*mhz) || *mhz <= 0) return;
        const int whole = static_cast<int>(*mhz);
        best = best ? std::max(*best, whole) : whole;
    });
    return best;
}

std::string DeviceSystemInfo::ParseCpuModel(std::string_view cpuinfo) {
    std::string modelName;
    std::string hardware;
    ForEachField(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
        if (key == "model name" && modelName.empty()) modelName = value;
        if ((key == "Hardware" || key == "Model") && hardware.empty()) hardware = value;
    });
    return modelName.empty() ? hardware : modelName;
}

std::string DeviceSystemInfo::ParseOsPrettyName(std::string_view osRelease) {
    std::string name;
    ForEachField(osRelease, '=', [&](std::string_view key, std::string_view value) {
        if (key != "PRETTY_NAME" || !name.empty()) return;
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        name = value;
    });
    return name;
}

}  // namespace zantrel::perfanalyzer
