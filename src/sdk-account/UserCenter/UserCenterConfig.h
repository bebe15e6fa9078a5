#pragma once

#include "Configuration/IExtraConfig.h"

#include <string>

namespace zantrel {

// The user-centre page's base addresses by server (without a trailing "/"), an extra configuration
// of the SDK start filled from the channel settings. An empty or non-web address gives no page.
class UserCenterConfig final : public IExtraConfig {
public:
    static constexpr const char* ConfigName = "UserCenter";
    std::string Name() const override { return ConfigName; }

    std::string DevelopLocalUrl;
    std::string InternalUrl;
    std::string PreviewUrl;
    std::string MainlandUrl;
    std::string OverseasUrl;
};

}  // namespace zantrel
