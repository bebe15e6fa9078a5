#include "Runtime/DeviceInfo/DeviceInfoManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "Profiler.h"
#include "Runtime/DeviceInfo/DeviceInfoAndroid.h"
#include "Runtime/DeviceInfo/DeviceInfoLinux.h"
#include "Runtime/DeviceInfo/DeviceInfoWebGL.h"
#include "Screen.h"

namespace zantrel::perfanalyzer {
namespace {

struct ManagerStatics {
    std::mutex mutex;
    std::shared_ptr<DeviceInfoManager> instance;
    std::atomic<bool> isAndroid{false};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
    std::atomic<int> deviceTotalMemory{0};
    std::atomic<int> serverConfigDeviceLevel{0};
    std::atomic<int> serverConfigDeviceHighFrame{0};
    std::atomic<int> maxSupportedRefresh{0};
};

ManagerStatics& S() {
    static ManagerStatics statics;
    return statics;
}

// Keeps the manager alive for the whole expression, against a Clear on another thread.
struct ProviderRef {
    std::shared_ptr<DeviceInfoManager> manager;
    DeviceInfo* operator->() const { return &manager->Provider(); }
};

ProviderRef P() { return {DeviceInfoManager::Instance()}; }

}  // namespace

DeviceInfoManager::DeviceInfoManager(std::unique_ptr<DeviceInfo> deviceInfo) : deviceInfo_(std::move(deviceInfo)) {}

DeviceInfoManager::~DeviceInfoManager() {
    if (deviceInfo_) deviceInfo_->Clear();
}

std::shared_ptr<DeviceInfoManager> DeviceInfoManager::Instance() {
    std::lock_guard lock(S().mutex);
    if (S().instance) return S().instance;
    std::unique_ptr<DeviceInfo> provider;
    const auto platform = engine::Application::platform();
    if (platform == engine::RuntimePlatform::WebGLPlayer) {
        provider = std::make_unique<DeviceInfoWebGL>();
        S().isAndroid = false;
    } else if (platform == engine::RuntimePlatform::LinuxPlayer) {
        provider = std::make_unique<DeviceInfoLinux>();
        S().isAndroid = false;
    } else {
        provider = std::make_unique<DeviceInfoAndroid>();
        S().isAndroid = true;
    }
    provider->Init();
    std::shared_ptr<DeviceInfoManager> manager(new DeviceInfoManager(std::move(provider)));
    manager->Init();
    S().instance = manager;
    return manager;
}

bool DeviceInfoManager::HasInstance() {
    std::lock_guard lock(S().mutex);
    return static_cast<bool>(S().instance);
}

void DeviceInfoManager::Clear() {
    std::shared_ptr<DeviceInfoManager> instance;
    {
        std::lock_guard lock(S().mutex);
        instance = std::move(S().instance);
    }
    if (!instance) return;
    instance->deviceInfo_->Clear();
}

void DeviceInfoManager::Init() {
    S().width = engine::Screen::width();
    S().height = engine::Screen::height();
    S().deviceTotalMemory = deviceInfo_->GetDeviceTotalMemory();
}

bool DeviceInfoManager::IsAndroid() { return S().isAndroid; }
int DeviceInfoManager::Width() { return S().width; }
int DeviceInfoManager::Height() { return S().height; }

void DeviceInfoManager::SetUpdateCallStaticTime(int time) { P()->SetUpdateCallStaticTime(time); }

void DeviceInfoManager::CloseFunc(bool thread, bool getPSS, bool getTemprature, bool getCpuRate, bool getHeap) {
    const auto ref = P();
    auto* android = dynamic_cast<DeviceInfoAndroid*>(ref.operator->());
    if (!android) {
        engine::Debug::LogError("DeviceInfoAndroid null");
        return;
    }
    android->CloseFunc(thread, getPSS, getTemprature, getCpuRate, getHeap);
}

bool DeviceInfoManager::IsWebGL() { return engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer; }

bool DeviceInfoManager::IsMobilePlatform() {
    const auto platform = engine::Application::platform();
    return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

int DeviceInfoManager::GetDeviceLevel() {
    const int server = S().serverConfigDeviceLevel;
    if (IsMobilePlatform() && server > 0) return server;
    const int level = static_cast<int>(P()->GetDeviceLevel());
    return level >= 1 && level <= 4 ? level : 3;
}

std::string DeviceInfoManager::GetDeviceLevelString() { return DeviceLevelText(GetDeviceLevel()); }

std::string DeviceInfoManager::DeviceLevelText(int level) {
    switch (level) {
        case 1:
            return "低";
        case 2:
            return "中";
        case 3:
            return "高";
        default:
            return "旗舰";
    }
}

void DeviceInfoManager::SetConfigDeviceLevel(int level) { S().serverConfigDeviceLevel = level; }
void DeviceInfoManager::SetConfigDeviceHighFrame(int value) { S().serverConfigDeviceHighFrame = value; }
int DeviceInfoManager::ConfigDeviceLevel() { return S().serverConfigDeviceLevel; }
int DeviceInfoManager::ConfigDeviceHighFrame() { return S().serverConfigDeviceHighFrame; }

int DeviceInfoManager::GetDeviceTotalMemory() {
    Instance();
    return S().deviceTotalMemory;
}

int DeviceInfoManager::GetDeviceUseMemory() { return P()->GetTotalAllocatedMemory(false); }
int DeviceInfoManager::GetDeviceUseMemorySync() { return P()->GetTotalAllocatedMemory(true); }
int DeviceInfoManager::GetManagedHeapSizeLong() { return MemoryLongToInt(engine::Profiler::GetMonoHeapSizeLong()); }
int DeviceInfoManager::GetManagedUsedSizeLong() { return MemoryLongToInt(engine::Profiler::GetMonoUsedSizeLong()); }
int DeviceInfoManager::GetTotalAllocatedMemoryLong() {
    return MemoryLongToInt(engine::Profiler::GetTotalAllocatedMemoryLong());
}
int DeviceInfoManager::GetTotalReservedMemoryLong() {
    return MemoryLongToInt(engine::Profiler::GetTotalReservedMemoryLong());
}

int DeviceInfoManager::GetAllocatedMemoryForGraphicsDriver() {
    const int graphics = P()->GetGraphicsMemory();
    if (graphics >= 0) return graphics;
    return MemoryLongToInt(engine::Profiler::GetAllocatedMemoryForGraphicsDriver());
}

int DeviceInfoManager::MemoryLongToInt(std::int64_t bytes) {
    return static_cast<int>(std::floor(static_cast<float>(bytes) * (1.0f / 1048576.0f)));
}

std::int64_t DeviceInfoManager::GetMemoryInfoThrottleTime() {
    if (!S().isAndroid) return -1;
    const auto ref = P();
    auto* android = dynamic_cast<DeviceInfoAndroid*>(ref.operator->());
    return android ? android->GetMemoryInfoThrottleTime() : -1;
}

std::string DeviceInfoManager::GetCurrentNetType() {
    std::string type = P()->GetCurrentNetType();
    return type.empty() ? GetNetworkState() : type;
}

std::string DeviceInfoManager::GetNetworkState() {
    const auto measured = P()->GetReachability();
    return NetworkStateText(measured ? *measured : engine::Application::internetReachability());
}

std::string DeviceInfoManager::NetworkStateText(engine::NetworkReachability reachability) {
    switch (reachability) {
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "Data";
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "WiFi";
        default:
            return "Not";
    }
}

int DeviceInfoManager::GetMaxSupportedRefresh() {
    const int known = S().maxSupportedRefresh;
    if (known > 0) return known;
    const auto rates = GetSupportedRefresh();
    const int best = rates.empty() ? 0 : *std::max_element(rates.begin(), rates.end());
    S().maxSupportedRefresh = best;
    return best;
}

std::string DeviceInfoManager::GetVersion() { return P()->GetAppVersionCode(); }
std::string DeviceInfoManager::GetCrashInfo() { return P()->GetCrashInfo(); }
std::string DeviceInfoManager::GetDeviceSoC() { return P()->GetDeviceSoC(); }
int DeviceInfoManager::GetJavaHeap() { return P()->GetJavaHeap(); }
int DeviceInfoManager::GetNativeHeap() { return P()->GetNativeHeap(); }
int DeviceInfoManager::GetWebTotalMemor() { return P()->GetWebTotalMemor(); }
int DeviceInfoManager::GetWebDynamicMemory() { return P()->GetWebDynamicMemory(); }
float DeviceInfoManager::GetAppCpuUsage() { return P()->GetAppCpuUsage(); }
float DeviceInfoManager::GetTotalCpuUsage() { return P()->GetTotalCpuUsage(); }
std::string DeviceInfoManager::GetOperatorName() { return P()->GetOperatorName(); }
int DeviceInfoManager::GetBatteryTemperature() { return P()->GetBatteryTemperature(); }
int DeviceInfoManager::GetCpuTemperature() { return P()->GetCpuTemperature(); }
int DeviceInfoManager::GetTotalStorageSpace() { return P()->GetTotalStorageSpace(); }
int DeviceInfoManager::GetFreeStorageSpace() { return P()->GetFreeStorageSpace(); }
std::vector<int> DeviceInfoManager::GetSupportedRefresh() { return P()->GetSupportedRefresh(); }
int DeviceInfoManager::GetCurrentRefreshRate() { return P()->GetCurrentRefreshRate(); }

int DeviceInfoManager::TotalMemoryRuleB(int memoryMB) {
    if (memoryMB == -1) return -1;
    if (memoryMB >= -999 && memoryMB <= 999) return memoryMB;
    int g = memoryMB / 1000;
    const bool powerOfTwo = g > 0 && (g & (g - 1)) == 0;
    if (!powerOfTwo) g += 1;
    return g * 1024;
}

void DeviceInfoManager::ResetStatics() {
    S().serverConfigDeviceLevel = 0;
    S().serverConfigDeviceHighFrame = 0;
    S().maxSupportedRefresh = 0;
}

}  // namespace zantrel::perfanalyzer
