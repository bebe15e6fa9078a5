#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RuntimeConfigs.h"

namespace zantrel {

// The build's fixed configuration and the per-channel settings. The build constants are code; the
// hosts, ids, keys and tokens come from the channel settings file (JSON):
//   {"cdnUrl": "...", "packageGameInfoUrl": "...", "serverListUrl": "...",
//    "contentPublicKey": "<64 hex digits>", "sdkGatewayUrl": "<base address of the SDK servers>",
//    "gameSocketUrl": "<ws:// or wss:// address of the game's message server>",
//    "perfAnalyzerServers": {"mainUrl": "...", "globalUrl": "...", "devHost": "...", "devPort": 0,
//                            "liveLinkPort": 0},
//    "runtimeConfigs": [<RuntimeConfig>, ...]}
// read on first need from resources/ChannelSettings/ChannelSettings.json, or from the file given to
// SetChannelSettingsFile. Values are never logged. Main thread only.
class PackageUtil {
public:
    enum class BuildModeEnum : int32_t { None = 0, Dev = 1, Test = 2, Release = 3, DevProfiler = 4 };
    enum class HotCodeDllModeEnum : int32_t { Close = 0, System = 1, ALL = 2 };
    enum class Mode : int32_t { Client = 0, Server = 1 };
    enum class PackageModeEnum : int32_t { SmallPackage = 0, FullPackage = 1 };

    // Where the performance analyzer uploads (a member left out of the file stays unset here).
    struct PerfAnalyzerServers {
        std::optional<std::string> mainUrl;
        std::optional<std::string> globalUrl;
        std::optional<std::string> devHost;
        std::optional<int> devPort;
        std::optional<int> liveLinkPort;
    };

    static constexpr const char* PackageVersion = "4.3";
    static constexpr int BuildCount = 11;
    static constexpr BuildModeEnum BuildMode = BuildModeEnum::Release;
    static constexpr HotCodeDllModeEnum HotCodeMode = HotCodeDllModeEnum::ALL;
    static constexpr Mode CSMode = Mode::Client;
    static constexpr PackageModeEnum PackageMode = PackageModeEnum::SmallPackage;
    static constexpr int PackageLodLevel = 0;  // LodAssetEnum Base
    static constexpr const char* ServerName = "正式服";
    static constexpr const char* PLATFORM_ANDROID = "android";
    static constexpr const char* PLATFORM_IOS = "ios";
    static constexpr const char* PLATFORM_WINDOWS = "windows";
    static constexpr const char* PLATFORM_WX_MINIGAME = "wxminigame";

    // Relative to the resources folder.
    static constexpr const char* DefaultChannelSettingsPath = "ChannelSettings/ChannelSettings.json";

    // Screen size, version text, the start-up log line, then InitializeConfig.
    static void Init();
    // Picks this platform's channel once; a missing one logs "不存在当前 【{0}】 的配置数据，请检查".
    static void InitializeConfig();

    // The settings file to read instead of the one in resources/; drops what was read so far.
    // An empty path restores the default.
    static void SetChannelSettingsFile(std::filesystem::path path);
    static std::filesystem::path ChannelSettingsFile();
    // Reads the settings file now (otherwise it is read on first need). False, with the error
    // logged, when it is missing or malformed; the settings are then empty.
    static bool LoadChannelSettings();
    // Reads the settings file and says what makes it unusable for a start (empty when nothing):
    // unreadable, not a JSON object, a member of the wrong type, no "runtimeConfigs" or no
    // channel for this platform; in a release build also a cdnUrl or packageGameInfoUrl that is
    // not https (plain http only to this device). The text names the file and the setting.
    static std::string ChannelSettingsProblem();

    // Default hosts from the settings file (empty when it has none).
    static std::string CdnUrl();
    static std::string PackageGameInfoUrl();
    static std::string ServerListUrl();
    // Public key (hex) that checks the path-hash table signatures.
    static std::string GetContentPublicKey();
    // Base address of the maker's SDK servers (empty: the SDK's built-in hosts).
    static std::string GetSdkGatewayUrl();
    // The game server's WebSocket address (empty: none configured).
    static std::string GetGameSocketUrl();
    static PerfAnalyzerServers GetPerfAnalyzerServers();

    static const std::string& showPackageVersion();
    static int ScreenWidth();
    static int ScreenHeight();
    static bool isShenHe();
    static void setIsShenHe(bool value);

    static std::string GetBuildName();
    static std::string GetServerName();
    static std::string GetBuildPackageName();
    static bool IsRelease();
    static bool IsEnabledHotCode();
    static std::string GetPackageVersion();
    static int GetBuildIndex();
    static std::string GetPlatformFolder();

    static void SetCdnUrl(std::string_view cdnUrl);
    static std::string GetCdnUrl();
    static void SetGameInfoUrl(std::string_view gameInfoUrl);
    static std::string GetPackageGameInfoUrl();

    // The three analyzer log lines of the package (hot-update mode, CDN base, game-info URL).
    static std::vector<std::string> PackageInfoLines(std::string_view gameInfoUrl);
    // Hands PackageInfoLines(GetGameInfoUrl()) to the analyzer's custom log, one line each.
    static void PrintPackageInfo();

    // The build's side of the game info: the game-info URL (normal or review file) and the checks
    // of the server and client versions against this build's version (4.3 and build 11, "4.3.11").

    // A parsed "a.b.c": major.minor and the build.
    struct Version {
        int32_t major = 0;
        int32_t minor = 0;
        int32_t build = 0;
    };
    // "4.3.11", from the build constants.
    static std::string VersionText();
    // "{base}{game_info|game_info_shenhe}_{platform folder}.txt?{device Unix seconds}".
    static std::string GetGameInfoUrl();
    // From now on the URL names the review file ("game_info_shenhe").
    static void ChangeShenHeGameInfo();
    // Empty, fewer than three parts, parts 0 and 1 not whole numbers of at least 0, or part 2 not
    // a 32-bit integer: not parsed. Parts after the third are ignored.
    static std::optional<Version> TryParseVersion(std::string_view version);
    // Passes when not parsed or when `serverVersion` is at least 4.3.11.
    static bool CheckServer(std::string_view serverVersion);
    // Passes when not parsed or when `clientVersion` (the lowest the servers accept) is at most 4.3.11.
    static bool CheckClient(std::string_view clientVersion);
    // The two checks on GameServerUtil::ServerVersion and ClientVersion. They read the game-info
    // state, so they are defined beside it (GameServerUtil.cpp) and need the hot-update library.
    static bool CheckServerVersion();
    static bool CheckClientVersion();

    // Copies of this platform's channel settings. Throw runtime::InvalidOperationError when the
    // channel is missing (InitializeConfig logged why).
    static RuntimeConfigs::TolvaAccountConfig GetTolvaAccountConfig();
    static RuntimeConfigs::TolvaDBConfig GetTolvaDBConfig();
    static RuntimeConfigs::AttributionConfig GetAttributionConfig();
    static RuntimeConfigs::CrashReportConfig GetCrashReportConfig();
    static RuntimeConfigs::TencentAwsConfig GetTencentAwsConfig();
    static RuntimeConfigs::PerfAnalyzerConfig GetPerfAnalyzerConfig();
    static std::string GetVideoConfig();
    static std::string GetOtherConfig();
    static std::map<RuntimeConfigs::Channel, RuntimeConfigs::RuntimeConfig> GetRuntimeConfigs();
    // The selected channel, none before InitializeConfig or when missing.
    static std::optional<RuntimeConfigs::Channel> SelectedChannel();

    // Back to the state at process start (tests).
    static void Reset();
};

std::string_view to_string(PackageUtil::BuildModeEnum mode);
std::string_view to_string(PackageUtil::HotCodeDllModeEnum mode);

}  // namespace zantrel
