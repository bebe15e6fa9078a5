#include "Network/EngineWebNetwork.h"

#include "Localization/SystemLanguage.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Networking/WebRequest.h"
#include "Network/RequestText.h"
#include "Network/TolvaResponse.h"
#include "Utf.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace zantrel {

namespace {

// Disposes the web request however the routine ends.
struct DisposeOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeOnExit() {
        if (request) request->Dispose();
    }
};

}  // namespace

void EngineWebNetwork::Awake() {
    PlatformInfo = ModuleRegister::Service().Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    if (!Configuration) Init();
}

void EngineWebNetwork::Init() {
    auto& registry = ModuleRegister::Service();
    Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    AuthorizationService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
}

void EngineWebNetwork::Send(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) {
    if (!request) return;
    const bool retry = request->RetryFromNetworkError();
    Start(std::move(request), std::move(sink), retry);
}

void EngineWebNetwork::Start(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink, bool retry) {
    try {
        // An inactive or destroyed component starts no routine; the caller must still hear back.
        if (!StartRoutine(SendRequest(request, sink, retry)))
            throw std::runtime_error("the network component is inactive");
    } catch (const std::exception& e) {
        Logger::Error(std::string("发送请求失败: ") + e.what());
        sink.Fail(ServiceError(-1, e.what()));
    }
}

std::shared_ptr<engine::WebRequest> EngineWebNetwork::CreateWebRequest(const TolvaRequestBase& request,
                                                                       std::string& path, std::string& logUrl) const {
    std::string base = request.BaseURL();
    if (base.empty() && Configuration) base = Configuration->ServiceApiBaseURL();
    const std::string method = runtime::ToUpperInvariant(request.Method());
    path = "/" + request.Version() + request.Path();

    runtime::Json params = request.Parameters();
    if (!params.is_object()) params = runtime::Json::object();
    HeaderMap headers;
    headers["device_category"] = PlatformInfo ? PlatformInfo->CodeName() : std::string("android");
    headers["mainland"] =
        Configuration && Configuration->SdkServiceTarget() == ServiceTarget::Mainland ? "true" : "false";
    std::string language = "en";
    if (auto localization = ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization))
        language = localization->CurrentLanguage() == SystemLanguage::ChineseTraditional
                       ? std::string("zh_TW")
                       : localization->CurrentLanguageCode();
    headers["Accept-Language"] = language;
    headers["Content-Type"] = "application/json";
    for (const auto& [name, value] : request.Headers()) RequestText::SetHeader(headers, name, value);
    if (request.AppID()) {
        const std::string appId = Configuration ? Configuration->AppID() : std::string();
        RequestText::SetHeader(headers, "app_id", appId);
        params["app_id"] = appId;
    }
    if (request.Channel()) params["channel"] = Configuration ? Configuration->Channel() : std::string();
    if (request.DeviceInfo()) {
        auto deviceId = PlatformInfo ? PlatformInfo->DeivceUniqueIdentifier() : std::nullopt;
        auto deviceName = PlatformInfo ? PlatformInfo->DeviceModel() : std::nullopt;
        params["device_id"] = deviceId ? runtime::Json(*deviceId) : runtime::Json();
        params["device_name"] = deviceName ? runtime::Json(*deviceName) : runtime::Json();
    }
    if (request.HasToken() && AuthorizationService) {
        auto token = AuthorizationService->InnerToken();
        RequestText::SetHeader(headers, "Authorization", "Bearer " + (token ? token->Value() : std::string()));
    }

    std::string url = base + path;
    logUrl = url;
    std::string body;
    const bool queryForm = method == "GET";
    if (queryForm) {
        url += RequestText::Query(params);
        logUrl += RequestText::Query(params, true);
    } else {
        body = params.dump();
        if (request.Signature())
            for (const auto& [name, value] : request.SignatureHandler(body))
                RequestText::SetHeader(headers, name, value);
    }

    auto web = std::make_shared<engine::WebRequest>(url, method);
    for (const auto& [name, value] : headers) web->SetRequestHeader(name, value);
    if (!queryForm) web->SetBody(body);
    // Whole seconds, as the engine counts them; a limit below one second still limits.
    const double seconds = request.TimeOut().count();
    if (seconds > 0) web->SetTimeout(std::max(1, static_cast<int>(std::floor(seconds))));
    Logger::Network(method + " 请求 url = " + logUrl);
    return web;
}

engine::Routine EngineWebNetwork::SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink,
                                              bool retry) {
    std::string path;
    std::string logUrl;
    DisposeOnExit dispose;
    std::shared_ptr<engine::WebRequestOperation> sending;
    try {
        dispose.request = CreateWebRequest(*request, path, logUrl);
        sending = dispose.request->SendWebRequest();
    } catch (const std::exception& e) {
        // Thrown out of a routine it would only reach the engine's log: answer the caller.
        Logger::Error(std::string("发送请求失败: ") + e.what());
        sink.Fail(ServiceError(-1, e.what()));
        co_return;
    }
    const std::shared_ptr<engine::WebRequest> web = dispose.request;
    co_await sending;

    runtime::Json responseHeaders = runtime::Json::object();
    for (const auto& [name, value] : web->GetResponseHeaders()) responseHeaders[name] = value;
    Logger::Network(path + " 响应头 -> " +
                    responseHeaders.dump(-1, ' ', false, runtime::Json::error_handler_t::replace));

    const std::string& text = web->text();
    const std::string error = web->error();
    const long code = web->responseCode();
    switch (web->result()) {
        case engine::WebRequest::Result::Success:
            Logger::Network("请求成功：");
            sink.Succeed(text);
            co_return;
        case engine::WebRequest::Result::ConnectionError:
            if (error.find("Request timeout") != std::string::npos) {
                if (retry) {
                    Logger::Network("请求失败: 超时，尝试重试请求 - " + logUrl);
                    Start(request, sink, false);
                } else {
                    Logger::Network("请求失败: 超时 " + error);
                    sink.Fail(ServiceError(-1001, error));
                }
            } else if (code >= 500) {
                sink.Fail(ServiceError(-1003, fmt::format("{} - {}", code, error)));
            } else if (retry) {
                Logger::Network("请求失败: 指定重新发起请求..");
                Start(request, sink, false);
            } else {
                Logger::Network("请求失败: 网络状态异常 " + error);
                sink.Fail(ServiceError(-1000, error));
            }
            co_return;
        case engine::WebRequest::Result::ProtocolError: {
            Logger::Network(fmt::format("请求失败: 服务端返回协议出错: {}- {} - {}", code, error, text));
            if (code == 401) {
                Logger::Network(fmt::format("请求失败 401:  HasToken={}, NotRefreshedToken={}, AuthorizationService={}",
                                            request->HasToken(), request->NotRefreshedToken(),
                                            AuthorizationService != nullptr));
                if (AuthorizationService && request->HasToken() && request->NotRefreshedToken()) {
                    request->SetNotRefreshedToken(false);
                    auto self = std::static_pointer_cast<EngineWebNetwork>(shared_from_this());
                    std::weak_ptr<EngineWebNetwork> weak = self;
                    ResultCallable<> refreshed(
                        [weak, request, sink] {
                            if (auto network = weak.lock())
                                network->Send(request, sink);
                            else
                                sink.Fail(ServiceError(-1, "network component destroyed"));
                        },
                        [sink](const ServiceError& e) { sink.Fail(e); });
                    try {
                        AuthorizationService->RefreshInnerToken(std::move(refreshed));
                    } catch (const std::exception& e) {
                        sink.Fail(ServiceError(-1, e.what()));
                    }
                    co_return;
                }
                Logger::Network(fmt::format("请求失败:  code={} - message={}", 401, "Unauthorized"));
                sink.Fail(ServiceError(401, "Unauthorized"));
                co_return;
            }
            try {
                ServiceError failure = TolvaResponse::ReadServerError(text);
                failure.SetTraceID(web->GetResponseHeader("Trace-Id"));
                sink.Fail(failure);
            } catch (const std::exception&) {
                sink.Fail(ServiceError(-1003, fmt::format("{} - {}", code, error)));
            }
            co_return;
        }
        case engine::WebRequest::Result::DataProcessingError:
            Logger::Network("请求失败：服务端响应数据内容不正确" + error);
            sink.Fail(ServiceError(-1002, error));
            co_return;
        default:
            if (retry) {
                Logger::Network(fmt::format("请求失败: {} 结果, 指定重新发起请求..", engine::to_string(web->result())));
                Start(request, sink, false);
            } else {
                sink.Fail(ServiceError(-1, fmt::format("未知响应结果 - {}", engine::to_string(web->result()))));
            }
            co_return;
    }
}

}  // namespace zantrel
