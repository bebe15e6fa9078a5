#include "ABTest/ABTestNetworkComponent.h"

#include <openssl/rand.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "ABTest/ABTestService.h"
#include "Base64.h"
#include "Debug.h"
#include "Format.h"
#include "GameObject.h"
#include "Hash.h"
#include "Json.h"
#include "Networking/WebRequest.h"
#include "internal/Utils/Logger.h"

namespace zantrel::tolvadb::abtest {

namespace {

std::mutex _lock;
bool _isHostSetup = false;

bool IsSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

}  // namespace

std::optional<ABTestNetworkComponent::UrlParts> ABTestNetworkComponent::ParseUrl(std::string_view url) {
    const auto mark = url.find("://");
    if (mark == std::string_view::npos) return std::nullopt;
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, mark));
    for (char c : parts.scheme)
        if (!IsSchemeChar(c)) return std::nullopt;
    std::string_view rest = url.substr(mark + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
    } else {
        parts.host = std::string(authority.substr(0, authority.find(':')));
    }
    for (char c : parts.host)
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    return parts;
}

void ABTestNetworkComponent::SetupHostObject() {
    std::lock_guard lock(_lock);
    if (_isHostSetup && ABTestService::Instance().NetworkComponent()) return;
    if (!CreateABTestNetworkComponent()) return;
    _isHostSetup = true;
}

std::shared_ptr<ABTestNetworkComponent> ABTestNetworkComponent::CreateABTestNetworkComponent() {
    std::shared_ptr<engine::GameObject> host;
    try {
        host = engine::GameObject::Create(kHostName);
    } catch (const std::logic_error& e) {
        // No running engine yet; the next fetch tries again.
        engine::Debug::LogException(e);
        return nullptr;
    }
    auto component = host->AddComponent<ABTestNetworkComponent>();
    engine::Object::DontDestroyOnLoad(host);
    ABTestService::Instance().SetComponent(component);
    return component;
}

void ABTestNetworkComponent::ResetForTests() {
    std::lock_guard lock(_lock);
    _isHostSetup = false;
}

std::string ABTestNetworkComponent::GenSignature(std::span<const std::string> signArray, std::string_view secret,
                                                 std::optional<std::string_view> data) {
    std::string message;
    for (const auto& part : signArray) message += part;
    if (data) message += *data;
    const auto digest = runtime::HmacSha256(secret, message);
    return runtime::Base64::Encode(std::span<const uint8_t>(digest.data(), digest.size()));
}

int ABTestNetworkComponent::NewNonce() {
    // Uniform over [100000, 999999) by rejection: no modulo bias.
    constexpr uint32_t kLow = 100000;
    constexpr uint32_t kSpan = 999999 - kLow;
    constexpr uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kSpan);
    while (true) {
        uint32_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            throw std::runtime_error("the system's random generator failed");
        if (value < kLimit) return static_cast<int>(kLow + value % kSpan);
    }
}

void ABTestNetworkComponent::FetchExperiments(Callback callbackAction) {
    StartRoutine(SendRequest(std::move(callbackAction)));
}

engine::Routine ABTestNetworkComponent::SendRequest(Callback callbackAction) {
    auto& service = ABTestService::Instance();
    const std::string url = service.ABTestAPIPath();
    auto request = std::make_shared<engine::WebRequest>(url, "POST");
    const auto parts = ParseUrl(url);
    if (!parts) {
        request->Dispose();
        engine::Debug::LogError("Invalid URI: The format of the URI could not be determined: " + url);
        co_return;
    }
    if (parts->scheme.empty() || parts->host.empty()) {
        Logger::ABError("Invalid URL: " + url);
        request->Dispose();
        co_return;
    }

    runtime::Json body = runtime::Json::object();
    body["device_id"] = service.GetDeviceId();
    body["user_id"] = service.GetUserId();
    body["account_id"] = service.GetAccountId();
    const std::string bodyText = body.dump();

    const std::string keyId = service.KeyID();
    const std::string keySecret = service.KeySecret();
    const std::string timestamp = std::to_string(service.NowMillis());
    const std::string nonce = std::to_string(NewNonce());
    const std::vector<std::string> signParts{"POST", ABTestService::APIPath, keyId, nonce, timestamp};
    const std::string signature = GenSignature(signParts, keySecret, bodyText);

    request->SetTimeout(service.FetchTimeOut);
    request->SetMaxResponseBytes(kMaxResponseBytes);
    try {
        request->SetRequestHeader("Content-Type", "application/json");
        request->SetRequestHeader("X-Timestamp", timestamp);
        request->SetRequestHeader("X-Nonce", nonce);
        request->SetRequestHeader("X-AccessKeyID", keyId);
        request->SetRequestHeader("X-Signature", signature);
    } catch (const std::invalid_argument&) {
        // A key id with a line break cannot be a header; it is not written to the log.
        Logger::ABWarning(parts->host + " - Request error: 请求头无效");
        request->Dispose();
        if (callbackAction) callbackAction(std::string(), false);
        co_return;
    }
    request->SetBody(bodyText);
    co_await request->SendWebRequest();

    using Result = engine::WebRequest::Result;
    switch (request->result()) {
        case Result::ConnectionError:
        case Result::ProtocolError:
        case Result::DataProcessingError:
            Logger::ABWarning(parts->host + " - Request error: " + request->error());
            Logger::ABWarning(runtime::Format("{0} - Request failure: respCode = {1} - {2}", parts->host,
                                              static_cast<int64_t>(request->responseCode()), request->text()));
            if (callbackAction) callbackAction(std::string(), false);
            break;
        case Result::InProgress:
            Logger::ABWarning(parts->host + " - Request is still in progress.");
            if (callbackAction) callbackAction(std::string(), false);
            break;
        case Result::Success:
            if (callbackAction) callbackAction(request->text(), true);
            break;
    }
    request->Dispose();
}

}  // namespace zantrel::tolvadb::abtest
