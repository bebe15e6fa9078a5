#pragma once

#include "SdkReply.h"
#include "SdkSignatureCheck.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace devserver {

class Server;
struct Request;

// The announcements endpoint "GET /v1/app_announcement/list" (app_id in the query), scriptable by
// tests and the demo: it answers {"pop_up_begin_unix", "pop_up_end_unix", "list"} with the members
// that are set, or a given answer. A missing app_id is 400 with {"code", "message"}. Transport
// faults are the server's fault table on the same path. Thread-safe.
class AnnouncementEndpoints {
public:
    static constexpr const char* kPath = "/v1/app_announcement/list";

    struct ListReply {
        std::optional<std::int64_t> popUpBegin;
        std::optional<std::int64_t> popUpEnd;
        // Any JSON, so tests can send what a client must refuse (null, an object ...).
        std::optional<nlohmann::json> list;
        // Sent instead of the above: another body, or a failure with its status.
        std::optional<SdkReply> answer;
    };

    // One welcome announcement with a pop-up window over 2024.
    static ListReply DemoReply();
    // {"id", "title", "content", "updated_unix", "begin_unix", "end_unix"}.
    static nlohmann::json Item(const std::string& id, const std::string& title, const std::string& content,
                               std::int64_t updated, std::int64_t begin, std::int64_t end);

    // Answers DemoReply().
    AnnouncementEndpoints();
    explicit AnnouncementEndpoints(ListReply reply);

    void SetReply(ListReply reply);
    ListReply Reply() const;

    SdkReply Answer(const Request& request, const nlohmann::json& params) const;

private:
    mutable std::mutex mutex_;
    ListReply reply_;
};

void RegisterAnnouncementEndpoints(
    Server& server, std::shared_ptr<AnnouncementEndpoints> endpoints = std::make_shared<AnnouncementEndpoints>(),
    std::shared_ptr<SdkSignatureCheck> signatures = nullptr);

}  // namespace devserver
