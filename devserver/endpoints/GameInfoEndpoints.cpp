/*
 * Answers plain GET requests for game-info records and a server list from state that setters may
 * change at any time. Setters and handlers share one mutex, so each request sees a whole record.
 * Edits of the normal record's fields go through Update, and ForContent fills it from a content
 * folder before the object is shared. Requests arrive through two routes: a wildcard one, where
 * the file name selects the normal or the review record, and a fixed one for the server list.
 */
#include "endpoints/GameInfoEndpoints.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "Server.h"

namespace devserver {

namespace {

// A missing file and malformed JSON both give nullopt: parsing runs with exceptions off and yields
// a discarded value on error.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

// "StreamingAssets/index/<base>" and "StreamingAssets/diff/<base>-<diff>" as content-build.json names them.
std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The empty string is refused too, which AnswerGameInfo relies on for names that match neither
// prefix.
bool IsPlatformFolder(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

nlohmann::json GameInfoEndpoints::DefaultRecord(const std::string& abBase, const std::string& abDiff) {
    return {
        {"maintain_info", ""},
        {"client_version", "4.3.11"},
        {"server_version", "4.3.11"},
        {"login_url", "http://127.0.0.1/login1,http://127.0.0.1/login2"},
        {"gateway_proxy", "127.0.0.1:7001,127.0.0.1:7002"},
        {"shenhe_ver", ""},
        {"is_input_system", true},
        {"store_service_url", "http://127.0.0.1/store"},
        {"chat_server", "127.0.0.1:7100"},
        {"ab_version", 1},
        {"ab_base", abBase},
        {"ab_diff", abDiff},
        {"down_asset_level", 0},
        {"hotupdate", nlohmann::json::array()},
    };
}

GameInfoEndpoints::GameInfoEndpoints() : record_(DefaultRecord()) {}

// Each input is optional: an empty path, or files that are absent or not JSON objects, leave the
// defaults in place.
std::shared_ptr<GameInfoEndpoints> GameInfoEndpoints::ForContent(const std::filesystem::path& content) {
    auto endpoints = std::make_shared<GameInfoEndpoints>();
    if (content.empty()) return endpoints;
    if (auto build = ReadJson(content / "content-build.json"); build && build->is_object()) {
        std::string base = "base";
        std::string diff;
        if (auto it = build->find("baseTable"); it != build->end() && it->is_string())
            base = FileName(it->get<std::string>());
        if (auto it = build->find("diffTable"); it != build->end() && it->is_string()) {
            const std::string name = FileName(it->get<std::string>());
            // The diff part counts only when the name is the base, a dash and at least one more
            // character. With base "a1", the name "a1-b2" gives "b2", while "a1-" or "c3-b2" gives
            // nothing.
            if (name.size() > base.size() + 1 && name.rfind(base + "-", 0) == 0) diff = name.substr(base.size() + 1);
        }
        // With no diff the base name is passed twice, which is how a record says there is no diff
        // table.
        endpoints->SetTables(base, diff.empty() ? base : diff);
    }
    // Merged last, so these values win over the table names set above. In a JSON merge patch a
    // null removes the key, nested objects merge and arrays are replaced whole.
    if (auto overrides = ReadJson(content / "gameinfo.json"); overrides && overrides->is_object()) {
        endpoints->Update([&](nlohmann::json& record) { record.merge_patch(*overrides); });
    }
    return endpoints;
}

void GameInfoEndpoints::SetGameInfo(nlohmann::json record) {
    std::lock_guard lock(mutex_);
    record_ = std::move(record);
}

nlohmann::json GameInfoEndpoints::GameInfo() const {
    std::lock_guard lock(mutex_);
    return record_;
}

// The callback runs with the mutex held, and the mutex is not recursive: calling another method of
// this object from inside it would deadlock. The reference must not be kept after the callback
// returns.
void GameInfoEndpoints::Update(const std::function<void(nlohmann::json&)>& edit) {
    std::lock_guard lock(mutex_);
    edit(record_);
}

void GameInfoEndpoints::SetVersions(const std::string& clientVersion, const std::string& serverVersion) {
    Update([&](nlohmann::json& r) {
        r["client_version"] = clientVersion;
        r["server_version"] = serverVersion;
    });
}

void GameInfoEndpoints::SetMaintainInfo(const std::string& text) {
    Update([&](nlohmann::json& r) { r["maintain_info"] = text; });
}

void GameInfoEndpoints::SetTables(const std::string& abBase, const std::string& abDiff, int abVersion) {
    Update([&](nlohmann::json& r) {
        r["ab_base"] = abBase;
        r["ab_diff"] = abDiff;
        r["ab_version"] = abVersion;
    });
}

void GameInfoEndpoints::SetHotUpdate(nlohmann::json overrides) {
    Update([&](nlohmann::json& r) { r["hotupdate"] = std::move(overrides); });
}

void GameInfoEndpoints::SetReviewVersion(const std::string& version) {
    Update([&](nlohmann::json& r) { r["shenhe_ver"] = version; });
}

// The override hides the record without changing it, so edits made meanwhile show once nullopt is
// set.
void GameInfoEndpoints::SetGameInfoBody(std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

void GameInfoEndpoints::SetReviewGameInfo(std::optional<nlohmann::json> record) {
    std::lock_guard lock(mutex_);
    review_ = std::move(record);
}

void GameInfoEndpoints::SetServerList(std::optional<nlohmann::json> list) {
    std::lock_guard lock(mutex_);
    // Stored as text in the same field SetServerListBody writes, so the later call of the two
    // wins. A JSON null is still a value and is served as "null"; only nullopt gives 404.
    serverList_ = list ? std::optional<std::string>(list->dump()) : std::nullopt;
}

void GameInfoEndpoints::SetServerListBody(std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    serverList_ = std::move(body);
}

int GameInfoEndpoints::GameInfoRequests() const {
    std::lock_guard lock(mutex_);
    return gameInfoRequests_;
}

int GameInfoEndpoints::ReviewRequests() const {
    std::lock_guard lock(mutex_);
    return reviewRequests_;
}

int GameInfoEndpoints::ServerListRequests() const {
    std::lock_guard lock(mutex_);
    return serverListRequests_;
}

// The path must begin with kPrefix, as the registered route ensures, because the prefix is cut off
// by length alone.
Response GameInfoEndpoints::AnswerGameInfo(const Request& request) {
    std::string name = request.path.substr(std::string(kPrefix).size());
    // The length test comes first so that size() - 4 cannot wrap around; a bare ".txt" is refused
    // as well.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0) return Response::NotFound();
    name.resize(name.size() - 4);
    bool review = false;
    std::string platform;
    // The longer prefix must be tested first, since it also begins with "game_info_". Otherwise
    // "game_info_shenhe_ios" would give the platform "shenhe_ios", which the underscore makes
    // invalid.
    if (name.rfind("game_info_shenhe_", 0) == 0) {
        review = true;
        platform = name.substr(17);
    } else if (name.rfind("game_info_", 0) == 0) {
        platform = name.substr(10);
    }
    if (!IsPlatformFolder(platform)) return Response::NotFound();
    std::lock_guard lock(mutex_);
    if (review) {
        // Counted before the record is looked up, so a 404 for an unset review record counts,
        // while a malformed name has already returned uncounted.
        ++reviewRequests_;
        if (!review_) return Response::NotFound();
        return Response::Text(review_->dump());
    }
    ++gameInfoRequests_;
    // An override that is an empty string is still set, so it sends an empty body.
    return Response::Text(body_ ? *body_ : record_.dump());
}

Response GameInfoEndpoints::AnswerServerList(const Request&) {
    std::lock_guard lock(mutex_);
    ++serverListRequests_;
    if (!serverList_) return Response::NotFound();
    return Response::Text(*serverList_);
}

void RegisterGameInfoEndpoints(Server& server, std::shared_ptr<GameInfoEndpoints> endpoints) {
    // The handlers hold the shared pointer by value, so the endpoints live as long as the routes,
    // and a caller keeping its own copy can change answers while the server runs.
    server.Route("GET", std::string(GameInfoEndpoints::kPrefix) + "*",
                 [endpoints](const Request& request) { return endpoints->AnswerGameInfo(request); });
    server.Route("GET", GameInfoEndpoints::kServerListPath,
                 [endpoints](const Request& request) { return endpoints->AnswerServerList(request); });
}

}  // namespace devserver
