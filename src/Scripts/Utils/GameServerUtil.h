#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"

namespace zantrel {

class GameInfoConnect;

// The game-info record and what the client derives from it: address lists, versions, the review
// version, the asset index (base and diff path-hash tables) for this client version and the load
// level downloaded at start. Filled by each successful parse of the launch task GameInfo and then
// read by the launcher and the game code. Main thread only.
class GameServerUtil {
public:
    // The game-info fetch (GameInfoConnect.h), where the game code looks for it.
    using GameInfoConnect = zantrel::GameInfoConnect;

    // One per-version override of the asset index.
    struct HotUpdateConfig {
        std::vector<std::string> client_version;
        std::string ab_base;
        std::string ab_diff;
        int32_t ab_version = 0;
    };

    // The game-info JSON; keys are the field names.
    struct ServerConfig {
        std::string maintain_info;
        std::string client_version;
        std::string server_version;
        std::string login_url;      // required
        std::string gateway_proxy;  // required
        std::string shenhe_ver;
        bool is_input_system = false;
        std::string store_service_url;
        std::string chat_server;
        int32_t ab_version = 0;
        std::string ab_base;
        std::string ab_diff;
        int32_t down_asset_level = 0;
        std::optional<std::vector<HotUpdateConfig>> hotupdate;  // none when absent

        // Strict reading: a member of the wrong type, a missing login_url or gateway_proxy, or a
        // non-object fails with the reason in *error. Absent members (and null) keep the defaults.
        static std::optional<ServerConfig> FromJson(const runtime::Json& json, std::string* error = nullptr);
        runtime::Json ToJson() const;
    };

    GameServerUtil() = delete;

    // Parses the record and, only when it is valid, makes it the current one and derives the
    // state below (ParseBaseConfig, ParseAssetConfig, InitLocalSaveConfig). Throws
    // std::invalid_argument naming the fault otherwise; the state is then unchanged.
    static void SetServerConfig(std::string_view json);

    // The first override whose client_version lists `currentVersion` exactly; none without one.
    static std::optional<HotUpdateConfig> FindMatchedHotUpdate(std::string_view currentVersion);
    // This client's version text equals the review version.
    static bool IsShenHeVersion();
    // Sends "[ServerConfig]:" + the record as JSON to the analyzer's log and returns it.
    static std::string PrintServerConfig();

    // State (class initialisation values until the first parse).
    static const std::vector<std::string>& GatewayProxys();
    static const std::vector<std::string>& LoginUrls();
    static const std::string& MaintainInfo();
    static const std::string& ShenHeVer();
    static const std::string& ClientVersion();
    static const std::string& ServerVersion();
    static const std::string& StoreServiceUrl();
    static const std::string& ChatServer();
    static bool IsInputSystem();
    static const std::string& AssetCdnUrl();
    static const std::string& ABBaseUrl();
    static const std::string& ABDiffUrl();  // empty when there is no diff table
    static const std::string& ABBase();
    static const std::string& ABDiff();
    static int32_t ABVersion();
    static int32_t CheckABVersion();  // the asset index version of the run's first parse, -1 before
    static int32_t LocalSaveAssetLevel();
    static int32_t DownAssetLevel();
    static const std::optional<ServerConfig>& config();

    // Back to the class initialisation values (tests).
    static void Reset();

    // "a,,b" -> {"a", "", "b"}; "" -> {""}.
    static std::vector<std::string> Split(std::string_view text, char separator);
};

}  // namespace zantrel
