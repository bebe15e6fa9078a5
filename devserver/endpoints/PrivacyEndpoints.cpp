#include "PrivacyEndpoints.h"

#include "Request.h"
#include "SdkRoutes.h"
#include "Server.h"

namespace devserver {

PrivacyEndpoints::PrivacyEndpoints() = default;

PrivacyEndpoints::PrivacyEndpoints(AgreementReply reply) : reply_(std::move(reply)) {}

void PrivacyEndpoints::SetReply(AgreementReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

PrivacyEndpoints::AgreementReply PrivacyEndpoints::Reply() const {
    std::lock_guard lock(mutex_);
    return reply_;
}

void PrivacyEndpoints::SetVersion(int version) {
    std::lock_guard lock(mutex_);
    reply_.version = version;
}

SdkReply PrivacyEndpoints::Answer(const Request& request, const nlohmann::json& params) const {
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = params.find(key);
        if (it == params.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto appId = text("app_id");
    if (!appId || appId->empty()) return SdkReply::Fail(400, SdkRoutes::kBadRequest, "缺少参数 app_id");
    if (!text("channel")) return SdkReply::Fail(400, SdkRoutes::kBadRequest, "缺少参数 channel");
    if (request.Header("app_id") != *appId)
        return SdkReply::Fail(400, SdkRoutes::kBadRequest, "请求头 app_id 与参数不一致");

    const AgreementReply reply = Reply();
    if (reply.answer) return *reply.answer;
    nlohmann::json body = {{"version", reply.version}};
    if (!reply.usedUrl.empty()) body["used_url"] = reply.usedUrl;
    if (!reply.secretUrl.empty()) body["secret_url"] = reply.secretUrl;
    if (!reply.childUrl.empty()) body["child_url"] = reply.childUrl;
    return SdkReply::Ok(std::move(body));
}

void RegisterPrivacyEndpoints(Server& server, std::shared_ptr<PrivacyEndpoints> endpoints,
                              std::shared_ptr<SdkSignatureCheck> signatures) {
    if (!endpoints) endpoints = std::make_shared<PrivacyEndpoints>();
    SdkRoutes routes(server, std::move(signatures));
    routes.Json("GET", PrivacyEndpoints::kPath, [endpoints](const Request& request, const nlohmann::json& params) {
        return endpoints->Answer(request, params);
    });
}

}  // namespace devserver
