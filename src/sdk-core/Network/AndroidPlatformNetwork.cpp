#include "Network/AndroidPlatformNetwork.h"

#include "Localization/SystemLanguage.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeClassFactory.h"
#include "NativeHttpManager.h"
#include "NativePlatformKit/Android/AndroidBridgeCallable.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "Network/RequestText.h"
#include "Utf.h"

#include <fmt/format.h>

namespace zantrel {

AndroidPlatformNetwork::AndroidPlatformNetwork()
    : NetworkService(android::NativeClassFactory::Instance().Create<android::NativeHttpManager>(
          android::NativeHttpManager::kClassName)) {}

void AndroidPlatformNetwork::Init() {
    auto& registry = ModuleRegister::Service();
    configuration_ = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    platformInfo_ = registry.Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    accountService_ = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);

    globalHeaders_.clear();
    globalHeaders_["Content-Type"] = "application/json";
    globalHeaders_["device_category"] = "android";
    globalHeaders_["mainland"] =
        configuration_ && configuration_->SdkServiceTarget() == ServiceTarget::Mainland ? "true" : "false";
    std::string language = "en";
    if (auto localization = registry.Get<IRegisterLocalization>(ServiceIdentifier::Localization)) {
        language = localization->CurrentLanguage() == SystemLanguage::ChineseTraditional
                       ? std::string("zh_TW")
                       : localization->CurrentLanguageCode();
    }
    globalHeaders_["Accept-Language"] = language;
}

std::string AndroidPlatformNetwork::ConvertToRequest(const TolvaRequestBase& request) const {
    std::string base = request.BaseURL();
    if (base.empty() && configuration_) base = configuration_->ServiceApiBaseURL();
    const std::string address = base + "/" + request.Version() + request.Path();
    const std::string method = runtime::ToUpperInvariant(request.Method());

    HeaderMap headers = request.Headers();
    for (const auto& [name, value] : globalHeaders_) RequestText::SetHeader(headers, name, value);
    if (request.HasToken() && accountService_) {
        auto token = accountService_->InnerToken();
        RequestText::SetHeader(headers, "Authorization", "Bearer " + (token ? token->Value() : std::string()));
    }

    runtime::Json params = request.Parameters();
    if (!params.is_object()) params = runtime::Json::object();
    if (request.AppID()) {
        const std::string appId = configuration_ ? configuration_->AppID() : std::string();
        RequestText::SetHeader(headers, "app_id", appId);
        params["app_id"] = appId;
    }
    if (request.Channel()) params["channel"] = configuration_ ? configuration_->Channel() : std::string();
    if (request.DeviceInfo()) {
        auto deviceId = platformInfo_ ? platformInfo_->DeivceUniqueIdentifier() : std::nullopt;
        auto deviceName = platformInfo_ ? platformInfo_->DeviceModel() : std::nullopt;
        params["device_id"] = deviceId ? runtime::Json(*deviceId) : runtime::Json();
        params["device_name"] = deviceName ? runtime::Json(*deviceName) : runtime::Json();
    }

    runtime::Json hand;
    std::string logAddress = address;
    if (method == "GET" || method == "DELETE") {
        hand["url"] = address + RequestText::Query(params);
        logAddress += RequestText::Query(params, true);
        hand["method"] = method;
        hand["timeout"] = request.TimeOut().count();
    } else {
        const std::string body = params.dump();
        hand["url"] = address;
        hand["method"] = method;
        hand["timeout"] = request.TimeOut().count();
        hand["body"] = body;
        if (request.Signature())
            for (const auto& [name, value] : request.SignatureHandler(body))
                RequestText::SetHeader(headers, name, value);
    }
    hand["headers"] = RequestText::HeadersJson(headers);

    Logger::Network(fmt::format("发起请求: {} -> {} | Headers -> {}", method, logAddress,
                                RequestText::MaskedHeadersJson(headers).dump()));
    return hand.dump();
}

void AndroidPlatformNetwork::Send(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) {
    if (!request) return;
    std::string handOff;
    try {
        handOff = ConvertToRequest(*request);
    } catch (const std::exception& e) {
        // Answered like any other failure: later, on the main thread, never inside Send.
        Logger::Error(std::string("请求构建失败 - ") + e.what());
        MainThreadContext::Post([sink, message = std::string(e.what())] { sink.Fail(ServiceError(-1, message)); });
        return;
    }
    if (!NetworkService) {
        MainThreadContext::Post([sink] { sink.Fail(ServiceError(-1, "NativeHttpManager is not available")); });
        return;
    }

    auto self = shared_from_this();
    auto bridge = std::make_shared<AndroidBridgeCallable<TolvaResponse>>();
    bridge->OnSuccessCallable = [self, request, sink](const TolvaResponse& response) {
        self->OnReply(request, sink, response);
    };
    bridge->OnFailureCallable = [sink](const ServiceError& error) { sink.Fail(error); };
    try {
        NetworkService->SendRequest(handOff, bridge);
    } catch (const std::exception& e) {
        bridge->InvokeFailureHandler(-1, e.what());
    }
}

void AndroidPlatformNetwork::OnReply(const std::shared_ptr<TolvaRequestBase>& request, const ResponseSink& sink,
                                     const TolvaResponse& response) {
    if (response.IsSuccess()) {
        sink.Succeed(response.BodyRaw);
        return;
    }
    if (response.StatusCode == 401 && accountService_ && request->HasToken() && request->NotRefreshedToken()) {
        request->SetNotRefreshedToken(false);
        auto self = shared_from_this();
        ResultCallable<> refreshed([self, request, sink] { self->Send(request, sink); },
                                   [sink](const ServiceError& error) { sink.Fail(error); });
        try {
            accountService_->RefreshInnerToken(std::move(refreshed));
        } catch (const std::exception& e) {
            Logger::Error(std::string("RefreshInnerToken - ") + e.what());
            sink.Fail(ServiceError(-1, e.what()));
        }
        return;
    }
    if (response.StatusCode == 401) {
        sink.Fail(ServiceError(401, "Unauthorized"));
        return;
    }
    sink.Fail(response.ToError());
}

}  // namespace zantrel
