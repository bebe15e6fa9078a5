#include "LaunchWiring.h"

#include <memory>

#include "AnalyzerDeviceInfo.h"
#include "Debug.h"
#include "PackageUtil.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/DeviceInfo/DeviceInfoAndroid.h"
#include "Runtime/DeviceInfo/DeviceInfoJavaClass.h"
#include "Scripts/Asset/AssetSettings.h"

namespace zantrel {
namespace {

// The analyzer reaches the platform's device-info class through its own interface.
class AnalyzerDeviceInfoClass final : public perfanalyzer::DeviceInfoJavaClass {
public:
    std::int64_t getTotalPss() override { return impl_.getTotalPss(); }
    std::int64_t getTotalPss5min() override { return impl_.getTotalPss5min(); }
    int GetBatteryTemperature() override { return impl_.GetBatteryTemperature(); }
    int GetCpuTemperature() override { return impl_.GetCpuTemperature(); }
    float getCpuRate() override { return impl_.getCpuRate(); }
    std::int64_t getJavaHeap() override { return impl_.getJavaHeap(); }
    std::int64_t getNativeHeap() override { return impl_.getNativeHeap(); }
    std::int64_t getTotalMemory_meminfo() override { return impl_.getTotalMemory_meminfo(); }
    std::string getSoC() override { return impl_.getSoC(); }
    std::string getOperatorName() override { return impl_.getOperatorName(); }
    int getCurrentNetType() override { return impl_.getCurrentNetType(); }
    std::int64_t getSDCardStorage() override { return impl_.getSDCardStorage(); }
    std::int64_t getSystemStorage() override { return impl_.getSystemStorage(); }
    std::int64_t getSDCardStorage_avail() override { return impl_.getSDCardStorage_avail(); }
    std::int64_t getSystemStorage_avail() override { return impl_.getSystemStorage_avail(); }
    std::int64_t getMemoryInfoThrottleTime() override { return impl_.getMemoryInfoThrottleTime(); }
    std::vector<int> getSupportedRefreshRates() override { return impl_.getSupportedRefreshRates(); }
    int getCurrentRefreshRate() override { return impl_.getCurrentRefreshRate(); }
    int getVersionCode() override { return impl_.getVersionCode(); }

private:
    android::AnalyzerDeviceInfo impl_;
};

}  // namespace

void LaunchWiring::WireAssetLayer() {
    AssetSettings::SetCdnUrlProvider([] { return PackageUtil::GetCdnUrl(); });
    AssetSettings::SetPlatformFolderProvider([] { return PackageUtil::GetPlatformFolder(); });
    // Without a key the asset layer accepts no path-hash table, so every sync fails its check.
    if (!AssetSettings::SetContentPublicKey(PackageUtil::GetContentPublicKey())) {
        engine::Debug::LogWarning("[Launch] 渠道配置没有有效的 contentPublicKey，资源索引将无法校验");
    }
}

void LaunchWiring::WirePerfAnalyzer() {
    const auto settings = PackageUtil::GetPerfAnalyzerServers();
    auto servers = perfanalyzer::PerfAnalyzerURI::GetServers();
    if (settings.mainUrl) servers.mainUrl = *settings.mainUrl;
    if (settings.globalUrl) servers.globalUrl = *settings.globalUrl;
    if (settings.devHost) servers.devHost = *settings.devHost;
    if (settings.devPort) servers.devPort = *settings.devPort;
    if (settings.liveLinkPort) servers.liveLinkPort = *settings.liveLinkPort;
    perfanalyzer::PerfAnalyzerURI::Configure(servers);
    perfanalyzer::DeviceInfoAndroid::SetClassLocator([] { return std::make_shared<AnalyzerDeviceInfoClass>(); });
}

}  // namespace zantrel
