#include "LinuxHttpManager.h"

#include "Debug.h"
#include "HttpTransport.h"
#include "LinuxLogBridge.h"
#include "NativeCallbackOnce.h"
#include "UrlText.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace android {

LinuxHttpManager::LinuxHttpManager() : LinuxHttpManager(Options{}) {}

LinuxHttpManager::LinuxHttpManager(Options options)
    : options_(options),
      looper_("NativeHttpManager"),
      // Completions run on the transport's worker: that is the platform's reply thread.
      transport_(std::make_unique<net::HttpTransport>([](net::HttpTransport::Task task) { task(); },
                                                      [](std::string_view line) {
                                                          engine::Debug::LogError(std::string("NativeHttpManager: ") +
                                                                                  std::string(line));
                                                      })) {}

LinuxHttpManager::~LinuxHttpManager() { transport_.reset(); }

void LinuxHttpManager::Refuse(std::shared_ptr<NativeCallbackOnce> answer, std::string reason) {
    if (LinuxLogBridge::NativeLoggingEnabled()) engine::Debug::LogWarning("NativeHttpManager: refused - " + reason);
    looper_.Post([answer = std::move(answer), reason = std::move(reason)] {
        answer->Failure(kBadRequest, "Bad request: " + reason);
    });
}

void LinuxHttpManager::SendRequest(const std::string& requestJson, std::shared_ptr<NativeCallback> callback) {
    auto answer = std::make_shared<NativeCallbackOnce>("NativeHttpManager.SendRequest", std::move(callback));

    nlohmann::json hand;
    try {
        hand = nlohmann::json::parse(requestJson);
    } catch (const std::exception& e) {
        return Refuse(std::move(answer), std::string("not JSON - ") + e.what());
    }
    if (!hand.is_object()) return Refuse(std::move(answer), "not a JSON object");

    net::HttpRequest request;
    request.maxResponseBytes = options_.maxResponseBytes;

    auto url = hand.find("url");
    if (url == hand.end() || !url->is_string()) return Refuse(std::move(answer), "no url");
    request.url = url->get<std::string>();
    if (!runtime::IsWebUrl(request.url)) return Refuse(std::move(answer), "url is not absolute http(s)");

    auto method = hand.find("method");
    if (method == hand.end() || !method->is_string() || method->get<std::string>().empty())
        return Refuse(std::move(answer), "no method");
    request.method = method->get<std::string>();

    request.timeout = options_.defaultTimeout;
    if (auto timeout = hand.find("timeout"); timeout != hand.end()) {
        if (!timeout->is_number()) return Refuse(std::move(answer), "timeout is not a number");
        const double seconds = timeout->get<double>();
        if (!std::isfinite(seconds) || seconds <= 0 || seconds > 24 * 3600)
            return Refuse(std::move(answer), "timeout out of range");
        request.timeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0)));
    }

    if (auto headers = hand.find("headers"); headers != hand.end()) {
        if (!headers->is_object()) return Refuse(std::move(answer), "headers is not an object");
        for (auto it = headers->begin(); it != headers->end(); ++it) {
            if (!it.value().is_string()) return Refuse(std::move(answer), "header " + it.key() + " is not text");
            request.headers.emplace_back(it.key(), it.value().get<std::string>());
        }
    }

    if (auto body = hand.find("body"); body != hand.end() && !body->is_null()) {
        if (!body->is_string()) return Refuse(std::move(answer), "body is not text");
        request.body = body->get<std::string>();
    }

    if (LinuxLogBridge::NativeLoggingEnabled())
        engine::Debug::Log("NativeHttpManager: " + request.method + " request sent");

    transport_->Send(std::move(request), [answer](net::HttpResponse response) {
        switch (response.error) {
            case net::HttpError::None:
                answer->Success(ReplyJson(response));
                return;
            case net::HttpError::Timeout:
                answer->Failure(kTimeout, "Request timeout");
                return;
            case net::HttpError::TooLarge:
                answer->Failure(kTooLarge, "Response too large");
                return;
            case net::HttpError::InvalidRequest:
                answer->Failure(kBadRequest, "Bad request: " + response.errorText);
                return;
            case net::HttpError::Connection:
            case net::HttpError::Aborted:
                break;
        }
        if (LinuxLogBridge::NativeLoggingEnabled())
            engine::Debug::LogWarning("NativeHttpManager: connection error - " + response.errorText);
        answer->Failure(kConnectionError, "Connection error");
    });
}

std::string LinuxHttpManager::ReplyJson(const net::HttpResponse& response) {
    nlohmann::ordered_json headers = nlohmann::ordered_json::object();
    for (const auto& [name, value] : response.headers) {
        auto it = headers.find(name);
        if (it == headers.end())
            headers[name] = value;
        else
            *it = it->get<std::string>() + ", " + value;  // repeated headers fold into one
    }
    nlohmann::ordered_json reply;
    reply["statusCode"] = response.status;
    reply["headers"] = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    reply["body"] = response.body;
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace android
