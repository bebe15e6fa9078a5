#include "Runtime/DeviceInfo/DeviceInfoAndroid.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "Format.h"
#include "Profiler.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"

namespace zantrel::perfanalyzer {
namespace {

constexpr std::int64_t kMB = 1024 * 1024;

struct LocatorState {
    std::mutex mutex;
    DeviceInfoAndroid::ClassLocator locator;
};

LocatorState& Locator() {
    static LocatorState state;
    return state;
}

void LogFailure() { engine::Debug::LogException(std::current_exception()); }

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

}  // namespace

void DeviceInfoAndroid::SetClassLocator(ClassLocator locator) {
    std::lock_guard lock(Locator().mutex);
    Locator().locator = std::move(locator);
}

DeviceInfoAndroid::DeviceInfoAndroid(bool startThread) : startThread_(startThread) {}

DeviceInfoAndroid::~DeviceInfoAndroid() { StopThread(); }

DeviceLevel DeviceInfoAndroid::DefaultLevel(int memoryMB, int frequencyMHz) {
    const float g = static_cast<float>(frequencyMHz) / 1000.0f;
    if (memoryMB >= 5120 && g >= 2.2f) return DeviceLevel::HIGH;
    if (memoryMB > 3072 && g > 1.9f) return DeviceLevel::MIDDLE;
    if (g >= 2.2f) return DeviceLevel::MIDDLE;
    return DeviceLevel::LOW;
}

int DeviceInfoAndroid::TotalMemoryRuleA(std::int64_t memoryMB) {
    if (memoryMB == -1) return -1;
    return static_cast<int>((memoryMB / 1000) * 1024 + 1024);
}

std::string DeviceInfoAndroid::NetTypeText(int netType) {
    switch (netType) {
        case 1:
            return "WiFi";
        case 2:
            return "2G";
        case 3:
            return "3G";
        case 4:
            return "4G";
        case 5:
            return "5G";
        default:
            return {};
    }
}

void DeviceInfoAndroid::Init() {
    curDeviceLevel_ = DefaultLevel(DeviceSystemInfo::SystemMemorySize(), DeviceSystemInfo::ProcessorFrequency());

    ClassLocator locator;
    {
        std::lock_guard lock(Locator().mutex);
        locator = Locator().locator;
    }
    try {
        if (!locator) throw std::runtime_error("DeviceInfoAndroid: the device-info class is not available");
        javaClass_ = locator();
        if (!javaClass_) throw std::runtime_error("DeviceInfoAndroid: the device-info class is not available");
    } catch (...) {
        javaClass_.reset();
        LogFailure();
    }

    if (javaClass_) {
        if (startThread_) StartThread();
        try {
            supports_ = javaClass_->getSupportedRefreshRates();
            haveSupports_ = true;
        } catch (...) {
            LogFailure();
        }
    }
    if (!haveSupports_) {
        supports_ = {60, 30};
        haveSupports_ = true;
    }
}

void DeviceInfoAndroid::Clear() {
    ZeroSamples();
    StopThread();
}

void DeviceInfoAndroid::ZeroSamples() {
    batteryTemperature_ = 0;
    cpuTemperature_ = 0;
    pssMemory_ = 0;
    appCpuRate_ = 0.0f;
    pss5minMemory_ = 0;
    graphicsMemory_ = 0;
    javaHeap_ = 0;
    nativeHeap_ = 0;
}

void DeviceInfoAndroid::StartThread() {
    if (thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const auto begin = std::chrono::steady_clock::now();
            RunSampleCycle();
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
            const auto rest = std::chrono::milliseconds(updateTime_.load()) - spent;
            if (rest < std::chrono::milliseconds(1)) continue;
            std::unique_lock lock(sleepMutex_);
            wake_.wait_for(lock, stop, rest, [] { return false; });
        }
    });
}

void DeviceInfoAndroid::StopThread() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
    thread_ = {};
}

void DeviceInfoAndroid::RunSampleCycle() {
    std::lock_guard cycle(cycleMutex_);
    if (!javaClass_) return;
    try {
        GetPSS();
        GetTemperature();
        GetCpuRate();
        GetHeap();
    } catch (...) {
        LogFailure();
    }
}

void DeviceInfoAndroid::GetPSS() {
    if (!getPss_) {
        pssMemory_ = 0;
        pss5minMemory_ = 0;
        graphicsMemory_ = 0;
        return;
    }
    const std::int64_t pss = javaClass_->getTotalPss() / 1024;
    pssMemory_ = pss;
    const std::int64_t p = javaClass_->getTotalPss5min() / 1024;
    if (p > pss && p != pss5minMemory_.load()) {
        pss5minMemory_ = p;
        graphicsMemory_ = p - pss;
    }
}

void DeviceInfoAndroid::GetTemperature() {
    if (!getTemprature_) {
        batteryTemperature_ = 0;
        cpuTemperature_ = 0;
        return;
    }
    batteryTemperature_ = javaClass_->GetBatteryTemperature();
    cpuTemperature_ = javaClass_->GetCpuTemperature();
}

void DeviceInfoAndroid::GetCpuRate() {
    if (!getCpuRate_) {
        appCpuRate_ = 0.0f;
        return;
    }
    const float rate = javaClass_->getCpuRate();
    if (rate > 0.0f) appCpuRate_ = rate;
}

void DeviceInfoAndroid::GetHeap() {
    if (!getHeap_) {
        javaHeap_ = 0;
        nativeHeap_ = 0;
        return;
    }
    javaHeap_ = javaClass_->getJavaHeap();
    nativeHeap_ = javaClass_->getNativeHeap();
}

int DeviceInfoAndroid::GetDeviceTotalMemory() {
    try {
        const std::int64_t m = javaClass_ ? javaClass_->getTotalMemory_meminfo() / kMB
                                          : static_cast<std::int64_t>(DeviceSystemInfo::SystemMemorySize());
        return TotalMemoryRuleA(m);
    } catch (...) {
        LogFailure();
        return -1;
    }
}

int DeviceInfoAndroid::GetTotalAllocatedMemory(bool isSync) {
    if (!javaClass_) return static_cast<int>(engine::Profiler::GetTotalAllocatedMemoryLong() / kMB);
    try {
        if (isSync) pssMemory_ = javaClass_->getTotalPss() / 1024;
        return static_cast<std::int32_t>(graphicsMemory_.load() + pssMemory_.load());
    } catch (...) {
        LogFailure();
        return -1;
    }
}

std::string DeviceInfoAndroid::GetAppVersionCode() {
    if (!appVersionCode_.empty()) return appVersionCode_;
    std::string code = "无";
    if (javaClass_) {
        try {
            code = std::to_string(javaClass_->getVersionCode());
        } catch (...) {
            LogFailure();
        }
    }
    appVersionCode_ = runtime::Format("{0}({1})", engine::Application::version(), code);
    return appVersionCode_;
}

std::string DeviceInfoAndroid::GetCurrentNetType() {
    if (!javaClass_) return {};
    try {
        const int type = javaClass_->getCurrentNetType();
        return type <= 0 ? std::string{} : NetTypeText(type);
    } catch (...) {
        LogFailure();
        return {};
    }
}

std::string DeviceInfoAndroid::GetOperatorName() {
    std::string name;
    if (javaClass_) {
        try {
            name = javaClass_->getOperatorName();
        } catch (...) {
            LogFailure();
        }
    }
    return name.empty() ? "无" : name;
}

int DeviceInfoAndroid::GetTotalStorageSpace() {
    if (!javaClass_) return 0;
    try {
        return static_cast<std::int32_t>(javaClass_->getSDCardStorage()) +
               static_cast<std::int32_t>(javaClass_->getSystemStorage());
    } catch (...) {
        LogFailure();
        return 0;
    }
}

int DeviceInfoAndroid::GetFreeStorageSpace() {
    if (!javaClass_) return 0;
    try {
        return static_cast<std::int32_t>(javaClass_->getSDCardStorage_avail()) +
               static_cast<std::int32_t>(javaClass_->getSystemStorage_avail());
    } catch (...) {
        LogFailure();
        return 0;
    }
}

std::vector<int> DeviceInfoAndroid::GetSupportedRefresh() { return supports_; }

int DeviceInfoAndroid::GetCurrentRefreshRate() {
    if (!javaClass_) return 0;
    try {
        return javaClass_->getCurrentRefreshRate();
    } catch (...) {
        LogFailure();
        return 0;
    }
}

std::string DeviceInfoAndroid::GetDeviceSoC() {
    if (!javaClass_) return {};
    try {
        return javaClass_->getSoC();
    } catch (...) {
        LogFailure();
        return {};
    }
}

int DeviceInfoAndroid::GetJavaHeap() { return static_cast<int>(FloorDiv(javaHeap_.load(), 1024)); }
int DeviceInfoAndroid::GetNativeHeap() { return static_cast<int>(FloorDiv(nativeHeap_.load(), 1024)); }

std::int64_t DeviceInfoAndroid::GetMemoryInfoThrottleTime() {
    if (!javaClass_) return -1;
    try {
        return javaClass_->getMemoryInfoThrottleTime();
    } catch (...) {
        LogFailure();
        return -1;
    }
}

void DeviceInfoAndroid::CloseFunc(bool thread, bool getPSS, bool getTemprature, bool getCpuRate, bool getHeap) {
    getPss_ = getPSS;
    getTemprature_ = getTemprature;
    getCpuRate_ = getCpuRate;
    getHeap_ = getHeap;
    if (!thread) Clear();
}

}  // namespace zantrel::perfanalyzer
