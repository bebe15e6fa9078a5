/*
 * Builds a usable object even from empty text; AppID() then holds no value.
 */
#include "Model/IAPConfig.h"

#include "Utils/IAPLogManager.h"

namespace zantrel {

IAPConfig::IAPConfig(const std::string& appId) {
    if (appId.empty()) {
        IAPLogManager::Manager()->Error("初始化配置 AppID 不可为空，请检查配置项。");
        return;
    }
    appId_ = appId;
}

}  // namespace zantrel
