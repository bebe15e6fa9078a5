#pragma once

#include "Configuration/IExtraConfig.h"

#include <string>

namespace zantrel {

// The SDK-internal analytics channel's keys, an extra configuration of the SDK start (filled
// from the channel settings). No key is built in: without a key pair for the environment the
// channel is not enabled.
class InnerAnalysisConfig final : public IExtraConfig {
public:
    static constexpr const char* ConfigName = "InnerAnalysis";
    std::string Name() const override { return ConfigName; }

    std::string ReleaseAccessKeyId;
    std::string ReleaseAccessKeySecret;
    std::string DevAccessKeyId;
    std::string DevAccessKeySecret;
    std::string EndPoint;
};

}  // namespace zantrel
