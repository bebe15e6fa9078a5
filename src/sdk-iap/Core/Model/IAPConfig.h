#pragma once

#include <optional>
#include <string>

namespace zantrel {

// The payment module's start configuration. An empty app id is logged as an error and left
// unset.
class IAPConfig final {
public:
    explicit IAPConfig(const std::string& appId);
    const std::optional<std::string>& AppID() const { return appId_; }
    bool EnableSandBoxEnv = false;

private:
    std::optional<std::string> appId_;
};

}  // namespace zantrel
