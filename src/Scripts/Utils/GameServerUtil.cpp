#include "GameServerUtil.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "JsonUtil.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "PackageUtil.h"
#include "PlayerPrefs.h"
#include "Scripts/Utils/AssetNameRules.h"

namespace zantrel {

namespace {

struct State {
    std::vector<std::string> gatewayProxys;
    std::vector<std::string> loginUrls;
    std::string maintainInfo;
    std::string shenHeVer;
    std::string clientVersion;
    std::string serverVersion;
    std::string storeServiceUrl;
    std::string chatServer;
    bool isInputSystem = false;
    std::string assetCdnUrl;
    std::string abBaseUrl;
    std::string abDiffUrl;
    std::string abDiff;
    std::string abBase;
    int32_t abVersion = 0;
    int32_t checkABVersion = -1;
    int32_t localSaveAssetLevel = -1;
    std::optional<GameServerUtil::ServerConfig> config;
    int32_t downAssetLevel = -1;
};

State& S() {
    static State state;
    return state;
}

// Readers that tell "absent" (nullopt, also for null) from "wrong type" (throws).
struct Reader {
    const runtime::Json& json;
    std::string where;

    const runtime::Json* Find(const char* key) const {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return nullptr;
        return &*it;
    }
    [[noreturn]] void Fail(const char* key, const char* expected) const {
        throw std::invalid_argument(where + key + " is not " + expected);
    }
    void Text(const char* key, std::string& out) const {
        if (const auto* v = Find(key)) {
            if (!v->is_string()) Fail(key, "a text");
            out = v->get<std::string>();
        }
    }
    void Flag(const char* key, bool& out) const {
        if (const auto* v = Find(key)) {
            if (!v->is_boolean()) Fail(key, "true or false");
            out = v->get<bool>();
        }
    }
    void Int(const char* key, int32_t& out) const {
        const auto* v = Find(key);
        if (!v) return;
        if (!v->is_number()) Fail(key, "a whole number");
        auto value = runtime::GetInt64(json, key);  // integers, and doubles holding one exactly
        if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
            Fail(key, "a 32-bit whole number");
        }
        out = static_cast<int32_t>(*value);
    }
    void Texts(const char* key, std::vector<std::string>& out) const {
        const auto* v = Find(key);
        if (!v) return;
        if (!v->is_array()) Fail(key, "a list of texts");
        for (const auto& item : *v) {
            if (!item.is_string()) Fail(key, "a list of texts");
            out.push_back(item.get<std::string>());
        }
    }
};

GameServerUtil::HotUpdateConfig ReadHotUpdate(const runtime::Json& json, const std::string& where) {
    if (!json.is_object()) throw std::invalid_argument(where + " is not an object");
    Reader r{json, where + "."};
    GameServerUtil::HotUpdateConfig c;
    r.Texts("client_version", c.client_version);
    r.Text("ab_base", c.ab_base);
    r.Text("ab_diff", c.ab_diff);
    r.Int("ab_version", c.ab_version);
    return c;
}

GameServerUtil::ServerConfig Read(const runtime::Json& json) {
    if (!json.is_object()) throw std::invalid_argument("the game info is not a JSON object");
    Reader r{json, ""};
    GameServerUtil::ServerConfig c;
    r.Text("maintain_info", c.maintain_info);
    r.Text("client_version", c.client_version);
    r.Text("server_version", c.server_version);
    r.Text("login_url", c.login_url);
    r.Text("gateway_proxy", c.gateway_proxy);
    r.Text("shenhe_ver", c.shenhe_ver);
    r.Flag("is_input_system", c.is_input_system);
    r.Text("store_service_url", c.store_service_url);
    r.Text("chat_server", c.chat_server);
    r.Int("ab_version", c.ab_version);
    r.Text("ab_base", c.ab_base);
    r.Text("ab_diff", c.ab_diff);
    r.Int("down_asset_level", c.down_asset_level);
    for (const char* required : {"login_url", "gateway_proxy"}) {
        if (!r.Find(required)) throw std::invalid_argument(std::string(required) + " is missing");
    }
    if (const auto* list = r.Find("hotupdate")) {
        if (!list->is_array()) r.Fail("hotupdate", "a list");
        std::vector<GameServerUtil::HotUpdateConfig> entries;
        for (size_t i = 0; i < list->size(); ++i) {
            entries.push_back(ReadHotUpdate((*list)[i], "hotupdate[" + std::to_string(i) + "]"));
        }
        c.hotupdate = std::move(entries);
    }
    return c;
}

std::optional<GameServerUtil::HotUpdateConfig> Match(const GameServerUtil::ServerConfig& config,
                                                     std::string_view version) {
    if (!config.hotupdate) return std::nullopt;
    for (const auto& entry : *config.hotupdate) {
        for (const auto& v : entry.client_version) {
            if (v == version) return entry;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<GameServerUtil::ServerConfig> GameServerUtil::ServerConfig::FromJson(const runtime::Json& json,
                                                                                   std::string* error) {
    try {
        return Read(json);
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

runtime::Json GameServerUtil::ServerConfig::ToJson() const {
    runtime::Json j;
    j["maintain_info"] = maintain_info;
    j["client_version"] = client_version;
    j["server_version"] = server_version;
    j["login_url"] = login_url;
    j["gateway_proxy"] = gateway_proxy;
    j["shenhe_ver"] = shenhe_ver;
    j["is_input_system"] = is_input_system;
    j["store_service_url"] = store_service_url;
    j["chat_server"] = chat_server;
    j["ab_version"] = ab_version;
    j["ab_base"] = ab_base;
    j["ab_diff"] = ab_diff;
    j["down_asset_level"] = down_asset_level;
    if (hotupdate) {
        runtime::Json list = runtime::Json::array();
        for (const auto& h : *hotupdate) {
            runtime::Json e;
            e["client_version"] = h.client_version;
            e["ab_base"] = h.ab_base;
            e["ab_diff"] = h.ab_diff;
            e["ab_version"] = h.ab_version;
            list.push_back(std::move(e));
        }
        j["hotupdate"] = std::move(list);
    } else {
        j["hotupdate"] = nullptr;
    }
    return j;
}

std::vector<std::string> GameServerUtil::Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void GameServerUtil::SetServerConfig(std::string_view json) {
    auto parsed = runtime::ParseJson(json);
    if (!parsed) throw std::invalid_argument("the game info is not JSON");
    // Everything is worked out on the side; the state changes only for a record that is valid.
    ServerConfig config = Read(*parsed);
    const std::string version = PackageUtil::VersionText();
    const auto matched = Match(config, version);
    const std::string abBase = matched ? matched->ab_base : config.ab_base;
    const std::string abDiff = matched ? matched->ab_diff : config.ab_diff;
    const int32_t abVersion = matched ? matched->ab_version : config.ab_version;
    // The table names become CDN paths.
    if (!AssetNameRules::IsPathComponent(abBase))
        throw std::invalid_argument("ab_base \"" + abBase + "\" is not a table name");
    if (!AssetNameRules::IsPathComponent(abDiff))
        throw std::invalid_argument("ab_diff \"" + abDiff + "\" is not a table name");

    State& s = S();
    s.config = config;
    engine::Debug::Log("[ServerConfig]:" + config.ToJson().dump());

    // ParseBaseConfig
    s.gatewayProxys = Split(config.gateway_proxy, ',');
    s.loginUrls = Split(config.login_url, ',');
    s.maintainInfo = config.maintain_info;
    s.shenHeVer = config.shenhe_ver;
    s.clientVersion = config.client_version;
    s.serverVersion = config.server_version;
    s.storeServiceUrl = config.store_service_url;
    s.chatServer = config.chat_server;
    s.isInputSystem = config.is_input_system;
    s.assetCdnUrl = PackageUtil::GetCdnUrl();
    s.downAssetLevel = config.down_asset_level;

    // ParseAssetConfig
    s.abBase = abBase;
    s.abDiff = abDiff;
    s.abVersion = abVersion;
    if (matched) {
        engine::Debug::Log("[ServerConfig] 找到匹配的 hotupdate 配置，版本: " + version + " Base: " + abBase +
                           " Diff: " + abDiff + " Ver: " + std::to_string(abVersion));
    } else {
        engine::Debug::Log("[ServerConfig] 没找到匹配的 hotupdate 配置，使用基础配置 Base: " + abBase +
                           " Diff: " + abDiff + " Ver: " + std::to_string(abVersion));
    }
    s.abBaseUrl = s.assetCdnUrl + "/StreamingAssets/index/" + abBase;
    s.abDiffUrl = abBase == abDiff ? std::string() : s.assetCdnUrl + "/StreamingAssets/diff/" + abBase + "-" + abDiff;
    if (s.checkABVersion == -1) s.checkABVersion = abVersion;

    // InitLocalSaveConfig
    if (engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer) {
        s.localSaveAssetLevel = -1;
    } else if (engine::PlayerPrefs::HasKey("LocalSaveAssetLevel")) {
        s.localSaveAssetLevel = engine::PlayerPrefs::GetInt("LocalSaveAssetLevel");
    } else {
        s.localSaveAssetLevel = s.downAssetLevel;
    }
}

std::optional<GameServerUtil::HotUpdateConfig> GameServerUtil::FindMatchedHotUpdate(std::string_view currentVersion) {
    if (!S().config) return std::nullopt;
    return Match(*S().config, currentVersion);
}

bool GameServerUtil::IsShenHeVersion() {
    // An empty review version names no client.
    return !S().shenHeVer.empty() && S().shenHeVer == PackageUtil::VersionText();
}

std::string GameServerUtil::PrintServerConfig() {
    std::string line = "[ServerConfig]:" + (S().config ? S().config->ToJson().dump() : std::string("null"));
    perfanalyzer::PerfAnalyzerAgent::SetLog(line);
    return line;
}

const std::vector<std::string>& GameServerUtil::GatewayProxys() { return S().gatewayProxys; }
const std::vector<std::string>& GameServerUtil::LoginUrls() { return S().loginUrls; }
const std::string& GameServerUtil::MaintainInfo() { return S().maintainInfo; }
const std::string& GameServerUtil::ShenHeVer() { return S().shenHeVer; }
const std::string& GameServerUtil::ClientVersion() { return S().clientVersion; }
const std::string& GameServerUtil::ServerVersion() { return S().serverVersion; }
const std::string& GameServerUtil::StoreServiceUrl() { return S().storeServiceUrl; }
const std::string& GameServerUtil::ChatServer() { return S().chatServer; }
bool GameServerUtil::IsInputSystem() { return S().isInputSystem; }
const std::string& GameServerUtil::AssetCdnUrl() { return S().assetCdnUrl; }
const std::string& GameServerUtil::ABBaseUrl() { return S().abBaseUrl; }
const std::string& GameServerUtil::ABDiffUrl() { return S().abDiffUrl; }
const std::string& GameServerUtil::ABBase() { return S().abBase; }
const std::string& GameServerUtil::ABDiff() { return S().abDiff; }
int32_t GameServerUtil::ABVersion() { return S().abVersion; }
int32_t GameServerUtil::CheckABVersion() { return S().checkABVersion; }
int32_t GameServerUtil::LocalSaveAssetLevel() { return S().localSaveAssetLevel; }
int32_t GameServerUtil::DownAssetLevel() { return S().downAssetLevel; }
const std::optional<GameServerUtil::ServerConfig>& GameServerUtil::config() { return S().config; }

void GameServerUtil::Reset() { S() = State{}; }

bool PackageUtil::CheckServerVersion() { return CheckServer(GameServerUtil::ServerVersion()); }
bool PackageUtil::CheckClientVersion() { return CheckClient(GameServerUtil::ClientVersion()); }

}  // namespace zantrel
