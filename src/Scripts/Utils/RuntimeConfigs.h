#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"

namespace zantrel {

// The per-channel service settings (accounts, analytics, attribution, crash reports, analyzer,
// rewarded video, download page). The values identify outside accounts and services, so they come
// from the channel settings file, never from code, and none of them is ever logged: errors name
// the field, not its value.
class RuntimeConfigs {
public:
    enum class Channel : int32_t { Default = 0, WebGL = 1, IOS = 2 };

    struct TolvaAccountConfig {
        std::string devAppId;
        std::string releaseAppId;
        int32_t agreementVersion = 0;
        std::string agreementTermsOfUseUrl;
        std::string agreementPrivacyProtocolUrl;
        std::string agreementChildProtocolUrl;
        std::string jumpMiniGameName;
        std::string jumpMiniGameOriginId;
        std::string customerMiniGameName;
        std::string customerMiniGameAppId;
        std::string customerMiniGameOriginId;
        // The account SDK's own analytics channel; an empty key pair leaves it off.
        std::string analysisDevAccessKeyId;
        std::string analysisDevAccessKeySecret;
        std::string analysisReleaseAccessKeyId;
        std::string analysisReleaseAccessKeySecret;
        std::string analysisEndpoint;
        // The user-centre page's base address per server (http or https).
        std::string userCenterDevelopUrl;
        std::string userCenterInternalUrl;
        std::string userCenterPreviewUrl;
        std::string userCenterMainlandUrl;
        std::string userCenterOverseasUrl;
    };

    struct TolvaDBConfig {
        std::string devAccessKey;
        std::string devAccessKeySecret;
        std::string releaseAccessKey;
        std::string releaseAccessKeySecret;
        std::string endpoint;
        std::string abTestEndpoint;  // the A/B test server (no trailing slash); empty: no A/B client
    };

    struct AttributionConfig {
        std::string devAccessToken;
        std::string releaseAccessToken;
    };

    struct CrashReportConfig {
        std::string clientDsn;
        std::string clientProject;
        std::string clientOrganization;
        std::string clientAuth;
        std::string serverDsn;
        std::string serverProject;
        std::string serverOrganization;
        std::string serverAuth;
    };

    struct TencentAwsConfig {
        int32_t appId = 0;
        std::string secretKey;
        std::string wxAppId;
    };

    struct PerfAnalyzerConfig {
        std::string clientToken;
        std::string serverToken;
    };

    struct VideoConfig {
        std::string adUnitId;
    };

    struct OtherConfig {
        std::string websiteUrl;
    };

    // One channel; every text empty and every number 0 until read.
    struct RuntimeConfig {
        Channel channel = Channel::Default;
        TolvaAccountConfig tolvaAccount;
        TolvaDBConfig tolvaDB;
        AttributionConfig attribution;
        CrashReportConfig crashReport;
        TencentAwsConfig tencentAws;
        PerfAnalyzerConfig perfAnalyzer;
        VideoConfig video;
        OtherConfig other;
    };

    std::vector<RuntimeConfig> runtimeConfigs;

    // Channel -> settings, keeping the first entry of a channel; a repeated one logs
    // "存在相同渠道 {0} 配置，请检查！".
    std::map<Channel, RuntimeConfig> GetDictionary() const;

    // Reads one channel record ({"channel": "Default" or 0, "tolvaAccount": {...}, ...}). Missing
    // members stay empty; a member of the wrong type, an unknown channel or a non-object fails with
    // the offending field's name in *error.
    static std::optional<RuntimeConfig> ReadConfig(const runtime::Json& json, std::string* error = nullptr);
    // Reads a JSON array of channel records.
    static std::optional<RuntimeConfigs> ReadArray(const runtime::Json& json, std::string* error = nullptr);

    static std::optional<Channel> ParseChannel(const runtime::Json& json);
};

std::string_view to_string(RuntimeConfigs::Channel channel);

}  // namespace zantrel
