#pragma once

#include "SdkReply.h"
#include "SdkSignatureCheck.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class Server;
struct Request;

// The agreement version endpoint "GET /v1/app/new_agreement" (query app_id and channel, header
// app_id), scriptable by tests and the demo: it answers {"version", "used_url", "secret_url",
// "child_url"} (empty addresses are left out), or a given answer. A missing app_id or channel, or an
// app_id header that differs, is 400 with {"code", "message"}. Transport faults are the server's
// fault table on the same path. Thread-safe.
class PrivacyEndpoints {
public:
    static constexpr const char* kPath = "/v1/app/new_agreement";

    struct AgreementReply {
        int version = 1;
        std::string usedUrl;    // terms of use
        std::string secretUrl;  // privacy policy
        std::string childUrl;   // child protection
        // Sent instead of the above: malformed answers (no "version", not an object ...) or
        // failures with their status.
        std::optional<SdkReply> answer;
    };

    PrivacyEndpoints();
    explicit PrivacyEndpoints(AgreementReply reply);

    void SetReply(AgreementReply reply);
    AgreementReply Reply() const;
    // Publishes a new agreement version, keeping the addresses.
    void SetVersion(int version);

    SdkReply Answer(const Request& request, const nlohmann::json& params) const;

private:
    mutable std::mutex mutex_;
    AgreementReply reply_;
};

void RegisterPrivacyEndpoints(Server& server,
                              std::shared_ptr<PrivacyEndpoints> endpoints = std::make_shared<PrivacyEndpoints>(),
                              std::shared_ptr<SdkSignatureCheck> signatures = nullptr);

}  // namespace devserver
