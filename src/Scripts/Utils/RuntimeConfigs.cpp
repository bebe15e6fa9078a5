#include "RuntimeConfigs.h"

#include <functional>
#include <utility>

#include "Debug.h"

namespace zantrel {

namespace {

// Reads the members of one JSON object into fields; the first member of a wrong type stops it.
class FieldReader {
public:
    FieldReader(const runtime::Json& object, std::string path) : object_(object), path_(std::move(path)) {}

    bool Text(const char* key, std::string& out) {
        const auto* value = Find(key);
        if (!value) return ok_;
        if (!value->is_string()) return Fail(key, "is not a text");
        out = value->get<std::string>();
        return ok_;
    }

    bool Int(const char* key, int32_t& out) {
        const auto* value = Find(key);
        if (!value) return ok_;
        if (!value->is_number_integer()) return Fail(key, "is not a whole number");
        const auto n = value->get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return Fail(key, "is out of range");
        out = static_cast<int32_t>(n);
        return ok_;
    }

    // A nested record; absent leaves it as constructed.
    bool Object(const char* key, const std::function<bool(FieldReader&)>& read) {
        const auto* value = Find(key);
        if (!value) return ok_;
        if (!value->is_object()) return Fail(key, "is not an object");
        FieldReader inner(*value, path_ + key + ".");
        if (!read(inner)) {
            ok_ = false;
            error_ = inner.error_;
        }
        return ok_;
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    bool Fail(const char* key, const char* what) {
        if (ok_) error_ = path_ + key + " " + what;
        ok_ = false;
        return false;
    }

private:
    const runtime::Json* Find(const char* key) const {
        if (!ok_) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    const runtime::Json& object_;
    std::string path_;
    bool ok_ = true;
    std::string error_;
};

bool ReadAccount(FieldReader& r, RuntimeConfigs::TolvaAccountConfig& c) {
    r.Text("devAppId", c.devAppId);
    r.Text("releaseAppId", c.releaseAppId);
    r.Int("agreementVersion", c.agreementVersion);
    r.Text("agreementTermsOfUseUrl", c.agreementTermsOfUseUrl);
    r.Text("agreementPrivacyProtocolUrl", c.agreementPrivacyProtocolUrl);
    r.Text("agreementChildProtocolUrl", c.agreementChildProtocolUrl);
    r.Text("jumpMiniGameName", c.jumpMiniGameName);
    r.Text("jumpMiniGameOriginId", c.jumpMiniGameOriginId);
    r.Text("customerMiniGameName", c.customerMiniGameName);
    r.Text("customerMiniGameAppId", c.customerMiniGameAppId);
    r.Text("customerMiniGameOriginId", c.customerMiniGameOriginId);
    r.Text("analysisDevAccessKeyId", c.analysisDevAccessKeyId);
    r.Text("analysisDevAccessKeySecret", c.analysisDevAccessKeySecret);
    r.Text("analysisReleaseAccessKeyId", c.analysisReleaseAccessKeyId);
    r.Text("analysisReleaseAccessKeySecret", c.analysisReleaseAccessKeySecret);
    r.Text("userCenterDevelopUrl", c.userCenterDevelopUrl);
    r.Text("userCenterInternalUrl", c.userCenterInternalUrl);
    r.Text("userCenterPreviewUrl", c.userCenterPreviewUrl);
    r.Text("userCenterMainlandUrl", c.userCenterMainlandUrl);
    r.Text("userCenterOverseasUrl", c.userCenterOverseasUrl);
    return r.Text("analysisEndpoint", c.analysisEndpoint);
}

bool ReadAnalytics(FieldReader& r, RuntimeConfigs::TolvaDBConfig& c) {
    r.Text("devAccessKey", c.devAccessKey);
    r.Text("devAccessKeySecret", c.devAccessKeySecret);
    r.Text("releaseAccessKey", c.releaseAccessKey);
    r.Text("releaseAccessKeySecret", c.releaseAccessKeySecret);
    r.Text("endpoint", c.endpoint);
    return r.Text("abTestEndpoint", c.abTestEndpoint);
}

bool ReadCrashReport(FieldReader& r, RuntimeConfigs::CrashReportConfig& c) {
    r.Text("clientDsn", c.clientDsn);
    r.Text("clientProject", c.clientProject);
    r.Text("clientOrganization", c.clientOrganization);
    r.Text("clientAuth", c.clientAuth);
    r.Text("serverDsn", c.serverDsn);
    r.Text("serverProject", c.serverProject);
    r.Text("serverOrganization", c.serverOrganization);
    return r.Text("serverAuth", c.serverAuth);
}

}  // namespace

std::string_view to_string(RuntimeConfigs::Channel channel) {
    switch (channel) {
        case RuntimeConfigs::Channel::Default:
            return "Default";
        case RuntimeConfigs::Channel::WebGL:
            return "WebGL";
        case RuntimeConfigs::Channel::IOS:
            return "IOS";
    }
    return "Unknown";
}

std::optional<RuntimeConfigs::Channel> RuntimeConfigs::ParseChannel(const runtime::Json& json) {
    for (auto c : {Channel::Default, Channel::WebGL, Channel::IOS}) {
        if (json.is_string() && json.get<std::string>() == to_string(c)) return c;
        if (json.is_number_integer() && json.get<int64_t>() == static_cast<int64_t>(c)) return c;
    }
    return std::nullopt;
}

std::map<RuntimeConfigs::Channel, RuntimeConfigs::RuntimeConfig> RuntimeConfigs::GetDictionary() const {
    std::map<Channel, RuntimeConfig> map;
    for (const auto& config : runtimeConfigs) {
        if (!map.emplace(config.channel, config).second) {
            engine::Debug::LogErrorFormat("存在相同渠道 {} 配置，请检查！", to_string(config.channel));
        }
    }
    return map;
}

std::optional<RuntimeConfigs::RuntimeConfig> RuntimeConfigs::ReadConfig(const runtime::Json& json, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<RuntimeConfig> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!json.is_object()) return fail("a channel record is not an object");
    RuntimeConfig config;
    auto channel = json.find("channel");
    if (channel != json.end()) {
        auto parsed = ParseChannel(*channel);
        if (!parsed) return fail("channel is not one of Default, WebGL, IOS");
        config.channel = *parsed;
    }
    FieldReader r(json, "");
    r.Object("tolvaAccount", [&](FieldReader& f) { return ReadAccount(f, config.tolvaAccount); });
    r.Object("tolvaDB", [&](FieldReader& f) { return ReadAnalytics(f, config.tolvaDB); });
    r.Object("attribution", [&](FieldReader& f) {
        f.Text("devAccessToken", config.attribution.devAccessToken);
        return f.Text("releaseAccessToken", config.attribution.releaseAccessToken);
    });
    r.Object("crashReport", [&](FieldReader& f) { return ReadCrashReport(f, config.crashReport); });
    r.Object("tencentAws", [&](FieldReader& f) {
        f.Int("appId", config.tencentAws.appId);
        f.Text("secretKey", config.tencentAws.secretKey);
        return f.Text("wxAppId", config.tencentAws.wxAppId);
    });
    r.Object("perfAnalyzer", [&](FieldReader& f) {
        f.Text("clientToken", config.perfAnalyzer.clientToken);
        return f.Text("serverToken", config.perfAnalyzer.serverToken);
    });
    r.Object("video", [&](FieldReader& f) { return f.Text("adUnitId", config.video.adUnitId); });
    r.Object("other", [&](FieldReader& f) { return f.Text("websiteUrl", config.other.websiteUrl); });
    if (!r.ok()) return fail("channel " + std::string(to_string(config.channel)) + ": " + r.error());
    return config;
}

std::optional<RuntimeConfigs> RuntimeConfigs::ReadArray(const runtime::Json& json, std::string* error) {
    if (!json.is_array()) {
        if (error) *error = "runtimeConfigs is not an array";
        return std::nullopt;
    }
    RuntimeConfigs configs;
    for (const auto& item : json) {
        auto config = ReadConfig(item, error);
        if (!config) return std::nullopt;
        configs.runtimeConfigs.push_back(std::move(*config));
    }
    return configs;
}

}  // namespace zantrel
