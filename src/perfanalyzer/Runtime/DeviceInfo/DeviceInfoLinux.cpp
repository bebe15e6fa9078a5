#include "Runtime/DeviceInfo/DeviceInfoLinux.h"

#include <exception>

#include "Application.h"
#include "Convert.h"
#include "Debug.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"

namespace zantrel::perfanalyzer {

DeviceInfoLinux::DeviceInfoLinux(bool startThread) : startThread_(startThread) {}

DeviceInfoLinux::~DeviceInfoLinux() { Clear(); }

void DeviceInfoLinux::Init() {
    if (!startThread_ || thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const auto begin = std::chrono::steady_clock::now();
            RunSampleCycle();
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
            const auto rest = std::chrono::milliseconds(kUpdateTime) - spent;
            if (rest < std::chrono::milliseconds(1)) continue;
            std::unique_lock lock(sampleMutex_);
            sampled_.wait_for(lock, stop, rest, [] { return false; });
        }
    });
}

void DeviceInfoLinux::Clear() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    thread_ = {};
    rssMemory_ = 0;
    cpuUsage_ = 0.0f;
}

int DeviceInfoLinux::GetDeviceTotalMemory() {
    return DeviceInfoManager::TotalMemoryRuleB(DeviceSystemInfo::SystemMemorySize());
}

int DeviceInfoLinux::GetTotalAllocatedMemory(bool) { return static_cast<std::int32_t>(rssMemory_.load()) / 1024; }

std::string DeviceInfoLinux::GetAppVersionCode() { return engine::Application::version(); }

int DeviceInfoLinux::GetCurrentRefreshRate() { return engine::Application::targetFrameRate(); }

std::optional<engine::NetworkReachability> DeviceInfoLinux::GetReachability() {
    const int value = reachability_.load();
    if (value < 0) return std::nullopt;
    return static_cast<engine::NetworkReachability>(value);
}

void DeviceInfoLinux::RunSampleCycle() {
    {
        std::lock_guard cycle(cycleMutex_);
        try {
            reachability_ = static_cast<int>(DeviceSystemInfo::ProbeReachability());
            cpuUsage_ = static_cast<float>(runtime::RoundHalfToEven(stats_.GetCpuUsage() * 100.0) / 100.0);
            rssMemory_ = stats_.GetRssMemory();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
    {
        std::lock_guard lock(sampleMutex_);
        ++samples_;
    }
    sampled_.notify_all();
}

std::uint64_t DeviceInfoLinux::SampleCount() const {
    std::lock_guard lock(sampleMutex_);
    return samples_;
}

bool DeviceInfoLinux::WaitForSamples(std::uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(sampleMutex_);
    return sampled_.wait_for(lock, timeout, [&] { return samples_ >= count; });
}

}  // namespace zantrel::perfanalyzer
