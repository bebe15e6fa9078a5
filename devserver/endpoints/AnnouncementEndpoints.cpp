/*
 * Serves a scripted announcement answer that can be replaced while the server runs. Registration
 * installs one JSON GET route whose handler calls Answer, which checks the app id, copies the
 * script under the mutex and builds the body from that copy.
 */
#include "AnnouncementEndpoints.h"

#include "Request.h"
#include "SdkRoutes.h"
#include "Server.h"

namespace devserver {

nlohmann::json AnnouncementEndpoints::Item(const std::string& id, const std::string& title, const std::string& content,
                                           std::int64_t updated, std::int64_t begin, std::int64_t end) {
    return {{"id", id},       {"title", title}, {"content", content}, {"updated_unix", updated}, {"begin_unix", begin},
            {"end_unix", end}};
}

AnnouncementEndpoints::ListReply AnnouncementEndpoints::DemoReply() {
    ListReply reply;
    reply.popUpBegin = 1704067200;  // 2024-01-01T00:00:00Z
    reply.popUpEnd = 1735689599;    // 2024-12-31T23:59:59Z
    // The item ends at 4102444800, 2100-01-01T00:00:00Z, so it outlasts the pop-up window.
    reply.list =
        nlohmann::json::array({Item("1", "欢迎", "欢迎来到游戏，祝您游戏愉快！", 1704067200, 1704067200, 4102444800)});
    return reply;
}

AnnouncementEndpoints::AnnouncementEndpoints() : reply_(DemoReply()) {}

AnnouncementEndpoints::AnnouncementEndpoints(ListReply reply) : reply_(std::move(reply)) {}

void AnnouncementEndpoints::SetReply(ListReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

AnnouncementEndpoints::ListReply AnnouncementEndpoints::Reply() const {
    std::lock_guard lock(mutex_);
    return reply_;
}

SdkReply AnnouncementEndpoints::Answer(const Request&, const nlohmann::json& params) const {
    auto appId = params.find("app_id");
    // The type test must precede get, which throws on a JSON value that is not a string.
    if (appId == params.end() || !appId->is_string() || appId->get<std::string>().empty())
        return SdkReply::Fail(400, SdkRoutes::kBadRequest, "缺少参数 app_id");
    // One copy serves the whole answer, so a concurrent SetReply cannot mix two scripts in one
    // body.
    const ListReply reply = Reply();
    if (reply.answer) return *reply.answer;
    // Starts as an object so that a script with nothing set gives {} and not null. A list holding
    // JSON null counts as set and is sent as null.
    nlohmann::json body = nlohmann::json::object();
    if (reply.popUpBegin) body["pop_up_begin_unix"] = *reply.popUpBegin;
    if (reply.popUpEnd) body["pop_up_end_unix"] = *reply.popUpEnd;
    if (reply.list) body["list"] = *reply.list;
    return SdkReply::Ok(std::move(body));
}

void RegisterAnnouncementEndpoints(Server& server, std::shared_ptr<AnnouncementEndpoints> endpoints,
                                   std::shared_ptr<SdkSignatureCheck> signatures) {
    // The default argument covers only an omitted pointer; this covers an explicit null.
    if (!endpoints) endpoints = std::make_shared<AnnouncementEndpoints>();
    SdkRoutes routes(server, std::move(signatures));
    routes.Json("GET", AnnouncementEndpoints::kPath, [endpoints](const Request& request, const nlohmann::json& params) {
        return endpoints->Answer(request, params);
    });
}

}  // namespace devserver
