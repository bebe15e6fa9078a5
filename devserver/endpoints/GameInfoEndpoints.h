#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Request.h"
#include "Response.h"

namespace devserver {

class Server;

// The game-info host and the development server list, scriptable by tests:
//   GET /gameinfo/game_info_<platform>.txt         the game-info record (any platform folder)
//   GET /gameinfo/game_info_shenhe_<platform>.txt  the review record; 404 until one is set
//   GET /dev/servers.txt                           the server list; 404 until one is set
// The query (the client's cache breaker) is ignored. Transport faults (status, drop, delay,
// fail-first-N) are the server's fault table on the same paths. Thread-safe.
class GameInfoEndpoints {
public:
    static constexpr const char* kPrefix = "/gameinfo/";
    static constexpr const char* kServerListPath = "/dev/servers.txt";

    // A record this client accepts: versions 4.3.11, both address lists, tables `abBase` and
    // `abDiff` (the same name: no diff table), download level 0.
    static nlohmann::json DefaultRecord(const std::string& abBase = "base", const std::string& abDiff = "base");

    GameInfoEndpoints();
    // The record for the CDN tree built into `content` (its content-build.json names the tables);
    // a "gameinfo.json" object in the folder is merged over it. The default record otherwise.
    static std::shared_ptr<GameInfoEndpoints> ForContent(const std::filesystem::path& content);

    // Normal record.
    void SetGameInfo(nlohmann::json record);
    nlohmann::json GameInfo() const;
    void Update(const std::function<void(nlohmann::json&)>& edit);
    void SetVersions(const std::string& clientVersion, const std::string& serverVersion);
    void SetMaintainInfo(const std::string& text);
    void SetTables(const std::string& abBase, const std::string& abDiff, int abVersion = 1);
    void SetHotUpdate(nlohmann::json overrides);
    void SetReviewVersion(const std::string& version);
    // Sent as the whole body instead of the record (malformed answers); nullopt goes back.
    void SetGameInfoBody(std::optional<std::string> body);

    // Review record; nullopt: 404.
    void SetReviewGameInfo(std::optional<nlohmann::json> record);

    // Server list, served as given (an object {"servers": [...]} or a bare array); nullopt: 404.
    void SetServerList(std::optional<nlohmann::json> list);
    void SetServerListBody(std::optional<std::string> body);

    // Answers so far.
    int GameInfoRequests() const;
    int ReviewRequests() const;
    int ServerListRequests() const;

    Response AnswerGameInfo(const Request& request);
    Response AnswerServerList(const Request& request);

private:
    mutable std::mutex mutex_;
    nlohmann::json record_;
    std::optional<std::string> body_;
    std::optional<nlohmann::json> review_;
    std::optional<std::string> serverList_;
    int gameInfoRequests_ = 0;
    int reviewRequests_ = 0;
    int serverListRequests_ = 0;
};

// Adds the game-info and server-list endpoints to the server.
void RegisterGameInfoEndpoints(Server& server,
                               std::shared_ptr<GameInfoEndpoints> endpoints = std::make_shared<GameInfoEndpoints>());

}  // namespace devserver
