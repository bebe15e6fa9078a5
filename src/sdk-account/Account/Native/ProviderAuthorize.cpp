/*
 * Turns the JSON answer of a native authorisation into a login, bind or token-refresh request and
 * sends it through the registered network module. A login picks its request class by the option's
 * id. A bind sends the bind request first and, once that succeeds, either hands back the caller's
 * own token or goes on to the refresh, which reports the reissued one. All three paths read the
 * same info_ object and answer through the callable they were given; failures found before sending
 * are posted to the main thread.
 */
#include "Account/Native/ProviderAuthorize.h"

#include "Account/AccountLogger.h"
#include "Account/Models/AccountErrors.h"
#include "Account/Models/JWTHelper.h"
#include "Account/Network/AccountRequests.h"
#include "Format.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"

namespace zantrel {

namespace {

// Callable and error are captured by value, because the posted lambda may run after both
// references have ended.
template <class T>
void FailLater(const ResultCallable<T>& callable, const ServiceError& error) {
    MainThreadContext::Post([callable, error] { callable.InvokeFailure(error); });
}

}  // namespace

// Anything but a JSON object, such as null or an array, becomes an empty object, so the later find
// calls work on an object and simply miss. The network pointer may be null; each request method
// tests it before use.
ProviderAuthorize::ProviderAuthorize(runtime::Json info)
    : info_(info.is_object() ? std::move(info) : runtime::Json::object()),
      network_(ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network)) {}

// A missing key gives a null Json, which the login requests still send under its parameter name.
// The value's type is not checked.
runtime::Json ProviderAuthorize::Key(const char* key) const {
    auto it = info_.find(key);
    return it == info_.end() ? runtime::Json() : *it;
}

// Stricter than Key: a number or null under "nickName" counts as no name and gives an empty
// string.
std::string ProviderAuthorize::NickName() const {
    auto it = info_.find("nickName");
    return it != info_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ProviderAuthorize::RequestLogin(const std::shared_ptr<ILoginOptions>& options,
                                     ResultCallable<LoginResult> callable) {
    AccountLogger::Info("<登录> " + (options ? options->Name() : std::string()) + " 授权");
    if (!network_) return FailLater(callable, AccountSdkError(-1, "网络模块不可用"));
    // Generic because each case builds a different request class. It captures by reference, so it
    // must be called before RequestLogin returns.
    auto send = [&](auto request) { network_->Send(request, callable); };
    // A missing nick name therefore goes out as "" and not as null, unlike the values read with
    // Key.
    const runtime::Json nick = NickName();
    // Null options become -1, which matches no case and ends in the unsupported-login failure.
    const std::int32_t id = options ? options->Id() : -1;
    // The numbers are the ids of the login options. Ids 6, 9, 11 and 15 have options but no
    // request here, so they fail as unsupported.
    switch (id) {
        case 5:
            return send(std::make_shared<PostLoginWithUniqueIDRequest>(Key("guest_id"), Key("channel")));
        case 3:
            return send(std::make_shared<PostLoginWithGoogleRequest>(Key("idToken"), Key("email"), nick));
        case 1:
            return send(std::make_shared<PostLoginWithFacebookRequest>(Key("accessToken"), nick));
        case 4:
            return send(
                std::make_shared<PostLoginWithAppleRequest>(Key("user"), Key("authCode"), Key("idToken"), nick));
        case 2:
            return send(std::make_shared<PostLoginWithTwitterRequest>(Key("userId"), nick));
        case 7:
            return send(std::make_shared<PostLoginWithWeChatRequest>(Key("code")));
        case 8:
            return send(std::make_shared<PostLoginWithQQRequest>(Key("accessToken")));
        case 10:
            return send(std::make_shared<PostLoginWithQuorlaRequest>(Key("kid"), Key("mac_key")));
        case 14:
            return send(std::make_shared<PostLoginWithDouyinRequest>(Key("code")));
        case 13:
            return send(std::make_shared<PostLoginWithMoblieCarrierRequest>(Key("token")));
        default:
            break;
    }
    FailLater(callable, AccountSdkError(-1, "暂不支持的登录方式"));
}

void ProviderAuthorize::RequestBind(AccountProviders provider, const InnerToken& innerToken,
                                    ResultCallable<InnerToken> callable) {
    AccountLogger::Info(runtime::Format("<绑定> {0} 授权", to_string(provider)));
    auto request = std::make_shared<PostBindProviderRequest>(provider, info_);
    if (!network_) return FailLater(callable, AccountSdkError(-1, "网络模块不可用"));
    // The request leaves its path empty for a provider it has no entry for. MoblieCarrier is one:
    // it can log in (id 13) but fails here.
    if (!request->CanSend()) return FailLater(callable, AccountSdkError(-1, "当前平台暂不支持此账号提供商"));
    // The success lambda may outlive this object, so it holds a copy with its own info_ and a
    // share of the network module.
    auto self = std::make_shared<ProviderAuthorize>(*this);
    network_->Send(request,
                   ResultCallable<>(
                       [self, provider, innerToken, callable] {
                           // The category comes from the token held before the bind. With 6 or 9
                           // the same token is returned; a guest token (5) bound to Google is
                           // refreshed with the Google option, id 3.
                           auto option = LoginOptions::From(JWTHelper::GetLoginCategory(innerToken.Value));
                           if (IsOption<OptionEmailLogin>(option) || IsOption<OptionPhoneLogin>(option)) {
                               callable.InvokeSuccess(innerToken);
                               return;
                           }
                           self->RefreshInnerToken(innerToken, LoginOptions::From(provider), callable);
                       },
                       [callable](const ServiceError& error) { callable.InvokeFailure(ToAccountSdkError(error)); }));
}

// options must not be null, as it is dereferenced without a test; the bind path gets it from
// LoginOptions::From, which never returns null.
void ProviderAuthorize::RefreshInnerToken(const InnerToken& innerToken, const std::shared_ptr<ILoginOptions>& options,
                                          ResultCallable<InnerToken> callable) {
    AccountLogger::Info("<绑定> 需要刷新 InnerToken");
    if (!network_) return FailLater(callable, AccountSdkError(-1, "网络模块不可用"));
    const std::string nick = NickName();
    // An empty name selects the constructor without one, so oauth_name is left out and not sent as
    // an empty string.
    auto request = nick.empty() ? std::make_shared<PostRefreshInnerTokenRequest>(innerToken, *options)
                                : std::make_shared<PostRefreshInnerTokenRequest>(innerToken, *options, nick);
    network_->Send(request, ResultCallable<InnerToken>(
                                [callable](const InnerToken& token) {
                                    AccountLogger::Info("<绑定> 刷新 InnerToken 成功");
                                    callable.InvokeSuccess(token);
                                },
                                [callable](const ServiceError& error) {
                                    AccountLogger::Info(runtime::Format("<绑定> 刷新 InnerToken 失败：{0} - {1}",
                                                                        error.Code(), error.Message()));
                                    callable.InvokeFailure(ToAccountSdkError(error));
                                }));
}

}  // namespace zantrel
