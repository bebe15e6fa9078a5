#include "SdkRoutes.h"

#include "Request.h"
#include "Response.h"
#include "Server.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

Response Answer(const SdkReply& reply) {
    Response response = Response::Json(reply.body, reply.status);
    response.headers.emplace_back("Trace-Id", SdkRoutes::NewTraceId());
    return response;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

SdkRoutes::SdkRoutes(Server& server, std::shared_ptr<SdkSignatureCheck> signatures)
    : server_(server), signatures_(signatures ? std::move(signatures) : std::make_shared<SdkSignatureCheck>()) {}

std::string SdkRoutes::NewTraceId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "00000000000000000000000000000000";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 0x0F]);
    }
    return id;
}

void SdkRoutes::Json(const std::string& method, const std::string& path, RouteOptions options, Handler handler) {
    auto signatures = signatures_;
    server_.Route(method, path, [signatures, options, handler](const Request& request) -> Response {
        try {
            if (options.signedRequest)
                if (auto refused = signatures->Check(request)) return Answer(*refused);
            if (options.authorize) {
                const std::string authorization = request.Header("Authorization");
                const std::string prefix = "Bearer ";
                if (authorization.size() <= prefix.size() ||
                    !EqualsIgnoreCase(authorization.substr(0, prefix.size()), prefix) ||
                    !options.authorize(authorization.substr(prefix.size())))
                    return Answer(SdkReply::Fail(401, kUnauthorized, "Unauthorized"));
            }
            nlohmann::json params = nlohmann::json::object();
            const bool queryForm = EqualsIgnoreCase(request.method, "GET") ||
                                   EqualsIgnoreCase(request.method, "HEAD") ||
                                   EqualsIgnoreCase(request.method, "DELETE");
            if (queryForm) {
                for (const auto& [key, value] : request.params) params[key] = value;
            } else if (!request.body.empty()) {
                nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                if (body.is_discarded() || !body.is_object())
                    return Answer(SdkReply::Fail(400, kBadRequest, "请求体不是 JSON 对象"));
                params = std::move(body);
            }
            return Answer(handler(request, params));
        } catch (const std::exception& e) {
            return Answer(SdkReply::Fail(500, kServerError, e.what()));
        }
    });
}

}  // namespace devserver
