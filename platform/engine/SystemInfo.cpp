#include "SystemInfo.h"

#include <algorithm>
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

}  // namespace engine
