#include "Configuration/TolvaConfiguration.h"

#include <algorithm>

namespace zantrel {

TolvaConfiguration::TolvaConfiguration(std::string appid, ServiceTarget target)
    : AppID(std::move(appid)), Target(target) {}

void TolvaConfiguration::AddExtraConfig(std::shared_ptr<IExtraConfig> extraConfig) {
    if (!extraConfig) return;
    auto same = std::find_if(ExtraConfigs.begin(), ExtraConfigs.end(), [&](const std::shared_ptr<IExtraConfig>& entry) {
        return extraConfig->Equals(entry.get());
    });
    if (same != ExtraConfigs.end()) ExtraConfigs.erase(same);
    ExtraConfigs.push_back(std::move(extraConfig));
}

}  // namespace zantrel
