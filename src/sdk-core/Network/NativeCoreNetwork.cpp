#include "Network/NativeCoreNetwork.h"

#include "Application.h"
#include "HttpTransport.h"
#include "Localization/SystemLanguage.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "Network/RequestText.h"
#include "Network/TolvaResponse.h"
#include "Utf.h"

#include <fmt/format.h>

namespace zantrel {

namespace {
constexpr std::chrono::milliseconds kClientTimeout{15000};
}

NativeCoreNetwork::NativeCoreNetwork()
    : Client(std::make_unique<net::HttpTransport>(
          // The continuations run through the caller's context: the engine's main thread.
          [](net::HttpTransport::Task task) { MainThreadContext::Post(std::move(task)); },
          [](std::string_view line) { Logger::Error(std::string("NativeCoreNetwork - ") + std::string(line)); })),
      PlatformInfo(ModuleRegister::Service().Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo)) {}

NativeCoreNetwork::~NativeCoreNetwork() = default;

void NativeCoreNetwork::Init() {
    auto& registry = ModuleRegister::Service();
    Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    if (!PlatformInfo) PlatformInfo = registry.Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    clientHeaders_.clear();
    clientHeaders_["mainland"] =
        Configuration && Configuration->SdkServiceTarget() == ServiceTarget::Mainland ? "true" : "false";
    clientHeaders_["device_category"] = PlatformInfo ? PlatformInfo->CodeName() : std::string("android");
}

void NativeCoreNetwork::Send(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) {
    if (!request) return;
    const bool retry = request->RetryFromNetworkError();
    SendRequest(std::move(request), std::move(sink), retry);
}

void NativeCoreNetwork::SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink, bool retry) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        MainThreadContext::Post([sink] { sink.Fail(ServiceError(-1000, "Connection error")); });
        return;
    }

    net::HttpRequest message;
    std::string logPathAndQuery;
    try {
        message = CreateRequestMessage(*request, logPathAndQuery);
    } catch (const std::exception& e) {
        // Answered like any other failure: later, on the main thread, never inside Send (nor out
        // of the completion that resends after a 408).
        Logger::Error(std::string("请求构建失败 - ") + e.what());
        MainThreadContext::Post([sink, text = std::string(e.what())] { sink.Fail(ServiceError(-1, text)); });
        return;
    }

    auto self = shared_from_this();
    Client->Send(std::move(message), [self, request, sink, retry, logPathAndQuery](net::HttpResponse response) {
        switch (response.error) {
            case net::HttpError::None:
                self->OnResponse(request, sink, retry, logPathAndQuery, response);
                return;
            case net::HttpError::Timeout:
                sink.Fail(ServiceError(-1001, "Request timeout"));
                return;
            default:
                sink.Fail(ServiceError(
                    -1, response.errorText.empty() ? std::string("network unknown error") : response.errorText));
                return;
        }
    });
}

net::HttpRequest NativeCoreNetwork::CreateRequestMessage(const TolvaRequestBase& request,
                                                         std::string& logPathAndQuery) const {
    std::string base = request.BaseURL();
    if (base.empty() && Configuration) base = Configuration->ServiceApiBaseURL();
    const std::string path = "/" + request.Version() + request.Path();
    const std::string method = runtime::ToUpperInvariant(request.Method());
    const bool queryForm = method == "GET" || method == "DELETE";

    runtime::Json params = request.Parameters();
    if (!params.is_object()) params = runtime::Json::object();
    HeaderMap headers = clientHeaders_;
    std::string language = "en";
    if (auto localization = ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization))
        language = localization->CurrentLanguage() == SystemLanguage::ChineseTraditional
                       ? std::string("zh_TW")
                       : localization->CurrentLanguageCode();
    RequestText::SetHeader(headers, "Accept-Language", language);
    std::string contentType = "application/json";
    for (const auto& [name, value] : request.Headers()) {
        if (runtime::EqualsIgnoreCaseAscii(name, "Content-Type"))
            contentType = value;
        else
            RequestText::SetHeader(headers, name, value);
    }
    if (request.HasToken() && AccountService) {
        auto token = AccountService->InnerToken();
        RequestText::SetHeader(headers, "Authorization", "Bearer " + (token ? token->Value() : std::string()));
    }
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

    net::HttpRequest message;
    message.method = method;
    std::string pathAndQuery = path;
    logPathAndQuery = path;
    if (queryForm) {
        pathAndQuery += RequestText::Query(params);
        logPathAndQuery += RequestText::Query(params, true);
    } else {
        message.body = params.dump();
        if (request.Signature())
            for (const auto& [name, value] : request.SignatureHandler(message.body))
                RequestText::SetHeader(headers, name, value);
        RequestText::SetHeader(headers, "Content-Type", contentType);
        Logger::Network("处理请求 " + logPathAndQuery);
    }
    message.url = base + pathAndQuery;
    for (const auto& [name, value] : headers) message.headers.emplace_back(name, value);
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(request.TimeOut());
    message.timeout = timeout.count() > 0 ? timeout : kClientTimeout;
    Logger::Network(fmt::format("发起请求: {} -> {} | Headers -> {}", method, base + logPathAndQuery,
                                RequestText::MaskedHeadersJson(headers).dump()));
    return message;
}

void NativeCoreNetwork::OnResponse(const std::shared_ptr<TolvaRequestBase>& request, const ResponseSink& sink,
                                   bool retry, const std::string& pathAndQuery, const net::HttpResponse& response) {
    runtime::Json headerJson = runtime::Json::object();
    for (const auto& [name, value] : response.headers) headerJson[name] = value;
    Logger::Network(fmt::format("Response: {} {}", pathAndQuery, response.status));
    Logger::Network(
        fmt::format("ResponseHeaders: {}", headerJson.dump(-1, ' ', false, runtime::Json::error_handler_t::replace)));
    const std::string traceId = response.Header("Trace-Id");

    auto serverError = [&](std::int32_t fallbackCode, const std::string& fallbackMessage) {
        try {
            ServiceError error = TolvaResponse::ReadServerError(response.body);
            error.SetTraceID(traceId);
            return error;
        } catch (const std::exception&) {
            ServiceError error(fallbackCode, fallbackMessage);
            error.SetTraceID(traceId);
            return error;
        }
    };

    switch (response.status) {
        case 200:
            sink.Succeed(response.body);
            return;
        case 401:
            if (AccountService && request->HasToken() && request->NotRefreshedToken()) {
                request->SetNotRefreshedToken(false);
                auto self = shared_from_this();
                ResultCallable<> refreshed([self, request, sink] { self->Send(request, sink); },
                                           [sink](const ServiceError& error) { sink.Fail(error); });
                try {
                    AccountService->RefreshInnerToken(std::move(refreshed));
                } catch (const std::exception& e) {
                    sink.Fail(ServiceError(-1, e.what()));
                }
                return;
            }
            sink.Fail(ServiceError(401, "Unauthorized"));
            return;
        case 408:
            if (retry)
                SendRequest(request, sink, false);
            else
                sink.Fail(ServiceError(-1001, "Request timeout"));
            return;
        case 500:
            sink.Fail(serverError(-1003, "InternalServerError - " + response.body));
            return;
        default:
            if (retry)
                SendRequest(request, sink, false);
            else
                sink.Fail(serverError(-1003, response.body));
            return;
    }
}

}  // namespace zantrel
