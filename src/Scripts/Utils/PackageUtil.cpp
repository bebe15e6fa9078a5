#include "PackageUtil.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "Application.h"
#include "Content/Resources.h"
#include "Debug.h"
#include "InvalidOperationError.h"
#include "JsonUtil.h"
#include "Screen.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "TimeUtil.h"
#include "UrlText.h"

namespace zantrel {

namespace {

struct Settings {
    std::string cdnUrl;
    std::string packageGameInfoUrl;
    std::string serverListUrl;
    std::string contentPublicKey;
    std::string sdkGatewayUrl;
    std::string gameSocketUrl;
    PackageUtil::PerfAnalyzerServers perfAnalyzerServers;
    std::map<RuntimeConfigs::Channel, RuntimeConfigs::RuntimeConfig> runtimeConfigs;
    bool hasRuntimeConfigs = false;
};

struct State {
    std::string showPackageVersion;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string setCdnUrl;
    std::string setGameInfoUrl;
    bool isShenHe = false;
    std::filesystem::path settingsFile;  // empty: the one in resources/
    std::optional<Settings> settings;    // read on first need
    std::optional<RuntimeConfigs::RuntimeConfig> runtimeConfig;
};

State& TheState() {
    static State state;
    return state;
}

std::optional<Settings> ReadSettings(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find('\0') != std::string::npos) {
        error = file.string() + " holds NUL bytes";
        return std::nullopt;
    }
    auto json = runtime::ParseJson(text.str());
    if (!json || !json->is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    Settings s;
    const std::pair<const char*, std::string*> hosts[] = {
        {"cdnUrl", &s.cdnUrl},
        {"packageGameInfoUrl", &s.packageGameInfoUrl},
        {"serverListUrl", &s.serverListUrl},
        {"contentPublicKey", &s.contentPublicKey},
        {"sdkGatewayUrl", &s.sdkGatewayUrl},
        {"gameSocketUrl", &s.gameSocketUrl},
    };
    for (const auto& [key, out] : hosts) {
        auto it = json->find(key);
        if (it == json->end()) continue;
        if (!it->is_string()) {
            error = file.string() + ": " + key + " is not a text";
            return std::nullopt;
        }
        *out = it->get<std::string>();
    }
    if (auto servers = json->find("perfAnalyzerServers"); servers != json->end()) {
        if (!servers->is_object()) {
            error = file.string() + ": perfAnalyzerServers is not an object";
            return std::nullopt;
        }
        auto& out = s.perfAnalyzerServers;
        const std::pair<const char*, std::optional<std::string>*> texts[] = {
            {"mainUrl", &out.mainUrl}, {"globalUrl", &out.globalUrl}, {"devHost", &out.devHost}};
        for (const auto& [key, field] : texts) {
            auto it = servers->find(key);
            if (it == servers->end()) continue;
            if (!it->is_string()) {
                error = file.string() + ": perfAnalyzerServers." + key + " is not a text";
                return std::nullopt;
            }
            *field = it->get<std::string>();
        }
        const std::pair<const char*, std::optional<int>*> ports[] = {{"devPort", &out.devPort},
                                                                     {"liveLinkPort", &out.liveLinkPort}};
        for (const auto& [key, field] : ports) {
            auto it = servers->find(key);
            if (it == servers->end()) continue;
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 65535) {
                error = file.string() + ": perfAnalyzerServers." + key + " is not a port";
                return std::nullopt;
            }
            *field = static_cast<int>(it->get<int64_t>());
        }
    }
    auto configs = json->find("runtimeConfigs");
    s.hasRuntimeConfigs = configs != json->end();
    if (configs != json->end()) {
        std::string why;
        auto read = RuntimeConfigs::ReadArray(*configs, &why);
        if (!read) {
            error = file.string() + ": " + why;
            return std::nullopt;
        }
        s.runtimeConfigs = read->GetDictionary();
    }
    return s;
}

const Settings& EnsureSettings() {
    State& s = TheState();
    if (!s.settings) PackageUtil::LoadChannelSettings();
    return *s.settings;
}

const RuntimeConfigs::RuntimeConfig& Selected() {
    const State& s = TheState();
    if (!s.runtimeConfig) throw runtime::InvalidOperationError("PackageUtil: 当前平台没有渠道配置");
    return *s.runtimeConfig;
}

RuntimeConfigs::Channel ChannelOfPlatform(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::IPhonePlayer:
            return RuntimeConfigs::Channel::IOS;
        case engine::RuntimePlatform::WebGLPlayer:
            return RuntimeConfigs::Channel::WebGL;
        default:
            return RuntimeConfigs::Channel::Default;
    }
}

}  // namespace

std::string_view to_string(PackageUtil::BuildModeEnum mode) {
    switch (mode) {
        case PackageUtil::BuildModeEnum::None:
            return "None";
        case PackageUtil::BuildModeEnum::Dev:
            return "Dev";
        case PackageUtil::BuildModeEnum::Test:
            return "Test";
        case PackageUtil::BuildModeEnum::Release:
            return "Release";
        case PackageUtil::BuildModeEnum::DevProfiler:
            return "DevProfiler";
    }
    return "Unknown";
}

std::string_view to_string(PackageUtil::HotCodeDllModeEnum mode) {
    switch (mode) {
        case PackageUtil::HotCodeDllModeEnum::Close:
            return "Close";
        case PackageUtil::HotCodeDllModeEnum::System:
            return "System";
        case PackageUtil::HotCodeDllModeEnum::ALL:
            return "ALL";
    }
    return "Unknown";
}

void PackageUtil::Init() {
    State& s = TheState();
    s.screenWidth = engine::Screen::width();
    s.screenHeight = engine::Screen::height();
    s.showPackageVersion = std::string(PackageVersion) + "." + std::to_string(BuildCount);
    engine::Debug::Log("当前包体版本：" + s.showPackageVersion + " 线上，打包模式：" + GetBuildName() +
                       "，服务器名称：" + ServerName);
    InitializeConfig();
}

void PackageUtil::InitializeConfig() {
    State& s = TheState();
    if (s.runtimeConfig) return;
    const auto channel = ChannelOfPlatform(engine::Application::platform());
    const auto& configs = EnsureSettings().runtimeConfigs;
    auto it = configs.find(channel);
    if (it == configs.end()) {
        engine::Debug::LogErrorFormat("不存在当前 【{}】 的配置数据，请检查", to_string(channel));
        return;
    }
    s.runtimeConfig = it->second;
}

void PackageUtil::SetChannelSettingsFile(std::filesystem::path path) {
    State& s = TheState();
    s.settingsFile = std::move(path);
    s.settings.reset();
    s.runtimeConfig.reset();
}

std::filesystem::path PackageUtil::ChannelSettingsFile() {
    const State& s = TheState();
    if (!s.settingsFile.empty()) return s.settingsFile;
    return engine::Resources::Root() / DefaultChannelSettingsPath;
}

bool PackageUtil::LoadChannelSettings() {
    State& s = TheState();
    std::string error;
    auto read = ReadSettings(ChannelSettingsFile(), error);
    if (!read) {
        engine::Debug::LogError("渠道配置读取失败: " + error);
        s.settings = Settings{};
        return false;
    }
    s.settings = std::move(*read);
    return true;
}

std::string PackageUtil::ChannelSettingsProblem() {
    State& s = TheState();
    std::string error;
    auto read = ReadSettings(ChannelSettingsFile(), error);
    if (!read) return error;
    const std::string file = ChannelSettingsFile().string();
    if (!read->hasRuntimeConfigs) return file + ": no runtimeConfigs";
    const auto channel = ChannelOfPlatform(engine::Application::platform());
    if (!read->runtimeConfigs.contains(channel))
        return file + ": runtimeConfigs has no " + std::string(to_string(channel)) + " channel";
    if (IsRelease()) {
        // A release build takes its content and the record that picks it only over a channel that
        // cannot be replayed or forged on the way (the device itself aside).
        for (const auto& [key, url] : {std::pair<const char*, const std::string*>{"cdnUrl", &read->cdnUrl},
                                       {"packageGameInfoUrl", &read->packageGameInfoUrl}}) {
            if (url->empty()) continue;  // none given: the fetch that needs it fails in its own dialog
            if (const std::string why = runtime::SecureUrlProblem(*url); !why.empty())
                return file + ": " + key + " " + runtime::UrlForLog(*url) + " " + why;
        }
    }
    s.settings = std::move(*read);
    return {};
}

std::string PackageUtil::CdnUrl() { return EnsureSettings().cdnUrl; }
std::string PackageUtil::PackageGameInfoUrl() { return EnsureSettings().packageGameInfoUrl; }
std::string PackageUtil::ServerListUrl() { return EnsureSettings().serverListUrl; }
std::string PackageUtil::GetContentPublicKey() { return EnsureSettings().contentPublicKey; }
std::string PackageUtil::GetSdkGatewayUrl() { return EnsureSettings().sdkGatewayUrl; }

std::string PackageUtil::GetGameSocketUrl() { return EnsureSettings().gameSocketUrl; }
PackageUtil::PerfAnalyzerServers PackageUtil::GetPerfAnalyzerServers() { return EnsureSettings().perfAnalyzerServers; }

const std::string& PackageUtil::showPackageVersion() { return TheState().showPackageVersion; }
int PackageUtil::ScreenWidth() { return TheState().screenWidth; }
int PackageUtil::ScreenHeight() { return TheState().screenHeight; }
bool PackageUtil::isShenHe() { return TheState().isShenHe; }
void PackageUtil::setIsShenHe(bool value) { TheState().isShenHe = value; }

std::string PackageUtil::GetBuildName() { return std::string(to_string(BuildMode)); }
std::string PackageUtil::GetServerName() { return ServerName; }

std::string PackageUtil::GetBuildPackageName() {
    const std::string name = ServerName;
    for (const char* word : {"正式", "体验", "审核"}) {
        if (name.find(word) != std::string::npos) return "正式服";
    }
    return "开发服";
}

bool PackageUtil::IsRelease() { return BuildMode == BuildModeEnum::Release; }
bool PackageUtil::IsEnabledHotCode() { return HotCodeMode != HotCodeDllModeEnum::Close; }
std::string PackageUtil::GetPackageVersion() { return TheState().showPackageVersion; }
int PackageUtil::GetBuildIndex() { return BuildCount; }

std::string PackageUtil::GetPlatformFolder() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            return PLATFORM_ANDROID;
        case engine::RuntimePlatform::WindowsPlayer:
            return PLATFORM_WINDOWS;
        case engine::RuntimePlatform::IPhonePlayer:
            return PLATFORM_IOS;
        case engine::RuntimePlatform::WebGLPlayer:
            return PLATFORM_WX_MINIGAME;
        default:
            return "";
    }
}

void PackageUtil::SetCdnUrl(std::string_view cdnUrl) {
    TheState().setCdnUrl = std::string(cdnUrl) + "/" + GetPlatformFolder();
}

std::string PackageUtil::GetCdnUrl() {
    const State& s = TheState();
    return s.setCdnUrl.empty() ? CdnUrl() : s.setCdnUrl;
}

void PackageUtil::SetGameInfoUrl(std::string_view gameInfoUrl) { TheState().setGameInfoUrl = gameInfoUrl; }

std::string PackageUtil::GetPackageGameInfoUrl() {
    const State& s = TheState();
    return s.setGameInfoUrl.empty() ? PackageGameInfoUrl() : s.setGameInfoUrl;
}

std::vector<std::string> PackageUtil::PackageInfoLines(std::string_view gameInfoUrl) {
    return {
        "HotCodeMode:" + std::string(to_string(HotCodeMode)),
        "cdnUrl:" + runtime::UrlForLog(GetCdnUrl()),
        "gameInfoUrl:" + runtime::UrlForLog(gameInfoUrl),
    };
}

RuntimeConfigs::TolvaAccountConfig PackageUtil::GetTolvaAccountConfig() { return Selected().tolvaAccount; }
RuntimeConfigs::TolvaDBConfig PackageUtil::GetTolvaDBConfig() { return Selected().tolvaDB; }
RuntimeConfigs::AttributionConfig PackageUtil::GetAttributionConfig() { return Selected().attribution; }
RuntimeConfigs::CrashReportConfig PackageUtil::GetCrashReportConfig() { return Selected().crashReport; }
RuntimeConfigs::TencentAwsConfig PackageUtil::GetTencentAwsConfig() { return Selected().tencentAws; }
RuntimeConfigs::PerfAnalyzerConfig PackageUtil::GetPerfAnalyzerConfig() { return Selected().perfAnalyzer; }
std::string PackageUtil::GetVideoConfig() { return Selected().video.adUnitId; }
std::string PackageUtil::GetOtherConfig() { return Selected().other.websiteUrl; }

std::map<RuntimeConfigs::Channel, RuntimeConfigs::RuntimeConfig> PackageUtil::GetRuntimeConfigs() {
    return EnsureSettings().runtimeConfigs;
}

std::optional<RuntimeConfigs::Channel> PackageUtil::SelectedChannel() {
    const State& s = TheState();
    if (!s.runtimeConfig) return std::nullopt;
    return s.runtimeConfig->channel;
}

void PackageUtil::Reset() { TheState() = State{}; }

// Game info and version checks.

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> ParseInt(std::string_view s, bool allowSign) {
    s = Trim(s);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (allowSign && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// <0, 0, >0 as a.b compares with c.d.
int CompareMajorMinor(int32_t a, int32_t b, int32_t c, int32_t d) {
    if (a != c) return a < c ? -1 : 1;
    if (b != d) return b < d ? -1 : 1;
    return 0;
}

int32_t BuildMajor() { return PackageUtil::TryParseVersion(PackageUtil::VersionText())->major; }
int32_t BuildMinor() { return PackageUtil::TryParseVersion(PackageUtil::VersionText())->minor; }

}  // namespace

std::string PackageUtil::VersionText() {
    return std::string(PackageUtil::PackageVersion) + "." + std::to_string(PackageUtil::BuildCount);
}

std::string PackageUtil::GetGameInfoUrl() {
    return PackageUtil::GetPackageGameInfoUrl() + (PackageUtil::isShenHe() ? "game_info_shenhe" : "game_info") + "_" +
           PackageUtil::GetPlatformFolder() + ".txt?" + std::to_string(TimeUtil::GetSecond());
}

void PackageUtil::ChangeShenHeGameInfo() { PackageUtil::setIsShenHe(true); }

std::optional<PackageUtil::Version> PackageUtil::TryParseVersion(std::string_view version) {
    if (version.empty()) return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    auto major = ParseInt(parts[0], false);
    auto minor = ParseInt(parts[1], false);
    auto build = ParseInt(parts[2], true);
    if (!major || !minor || !build) return std::nullopt;
    return Version{*major, *minor, *build};
}

bool PackageUtil::CheckServer(std::string_view serverVersion) {
    auto v = TryParseVersion(serverVersion);
    if (!v) return true;
    const int c = CompareMajorMinor(BuildMajor(), BuildMinor(), v->major, v->minor);
    if (c > 0) return false;
    if (c < 0) return true;
    return v->build >= PackageUtil::BuildCount;
}

bool PackageUtil::CheckClient(std::string_view clientVersion) {
    auto v = TryParseVersion(clientVersion);
    if (!v) return true;
    const int c = CompareMajorMinor(v->major, v->minor, BuildMajor(), BuildMinor());
    if (c > 0) return false;
    if (c < 0) return true;
    return v->build <= PackageUtil::BuildCount;
}

void PackageUtil::PrintPackageInfo() {
    for (const std::string& line : PackageInfoLines(GetGameInfoUrl())) perfanalyzer::PerfAnalyzerAgent::SetLog(line);
}

}  // namespace zantrel
