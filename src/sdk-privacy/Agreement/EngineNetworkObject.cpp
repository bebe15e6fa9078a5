#include "Agreement/EngineNetworkObject.h"
#include "UrlText.h"

#include "Agreement/GetAgreementVersionRequest.h"
#include "Agreement/InnerDataStorage.h"
#include "Agreement/InnerNetwork.h"
#include "Agreement/PrivacyLogger.h"
#include "Debug.h"
#include "Json.h"

#include <cstdio>

namespace zantrel {

namespace {

// "/v1/app/new_agreement?app_id=..." of an absolute URL.
std::string PathAndQuery(const std::string& url) {
    const auto scheme = url.find("://");
    const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

template <class F>
void Guarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        PrivacyLogger::Error("回调异常");
    }
}

}  // namespace

std::string EngineNetworkObject::RequestURL() {
    GetAgreementVersionRequest request;
    std::string url = InnerNetwork::GatewayBaseURL() + request.Version() + request.Path();
    bool first = true;
    for (const auto& [key, value] : request.GetParameters()) {
        url += first ? "?" : "&";
        first = false;
        url += runtime::PercentEncode(key) + "=" + runtime::PercentEncode(value);
    }
    return url;
}

std::shared_ptr<engine::WebRequest> EngineNetworkObject::MakeRequest() const {
    auto request = engine::WebRequest::Get(RequestURL());
    const auto& storage = InnerDataStorage::Service();
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("app_id", storage.AppId);
    request->SetRequestHeader("device_category", InnerDataStorage::Platform);
    request->SetTimeout(kTimeoutSeconds);
    return request;
}

engine::Routine EngineNetworkObject::FetchAggreementRequest(SuccessAction onSuccess, FailureAction onFailure) {
    PrivacyLogger::Info("开始请求用户协议版本信息");
    std::shared_ptr<engine::WebRequest> request;
    std::string refused;
    try {
        request = MakeRequest();
    } catch (const std::exception& e) {
        refused = e.what();
    }
    if (!request) {
        // A header value the engine refuses (line breaks in the app id): nothing goes out.
        PrivacyLogger::Error("请求创建失败 -> " + refused);
        Guarded([&] {
            if (onFailure) onFailure(static_cast<int>(engine::WebRequest::Result::DataProcessingError), 0, refused);
        });
        co_return;
    }
    const std::string pathAndQuery = PathAndQuery(request->url());
    PrivacyLogger::Info("发起请求：" + request->url());
    co_await request->SendWebRequest();

    runtime::Json headers = runtime::Json::object();
    for (const auto& [name, value] : request->GetResponseHeaders()) headers[name] = value;
    PrivacyLogger::Info(pathAndQuery + " 响应头 -> " +
                        headers.dump(2, ' ', false, runtime::Json::error_handler_t::replace));

    if (request->result() == engine::WebRequest::Result::Success) {
        PrivacyLogger::Info(pathAndQuery + " 响应体 -> " + request->text());
        const std::string body = request->text();
        request->Dispose();
        Guarded([&] {
            if (onSuccess) onSuccess(body);
        });
    } else {
        PrivacyLogger::Error(pathAndQuery + " 请求失败 -> " + request->error());
        const int code = static_cast<int>(request->result());
        const long httpCode = request->responseCode();
        const std::string error = request->error();
        request->Dispose();
        Guarded([&] {
            if (onFailure) onFailure(code, httpCode, error);
        });
    }
}

void EngineNetworkObject::FetchAgreementInfo(SuccessAction onSuccess, FailureAction onFailure) {
    StartRoutine(FetchAggreementRequest(std::move(onSuccess), std::move(onFailure)));
}

}  // namespace zantrel
