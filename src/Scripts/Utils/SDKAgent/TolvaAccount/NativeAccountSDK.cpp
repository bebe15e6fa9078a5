/*
 * Connects the account agent's interface to the static TolvaAccount calls. Login turns the
 * module's token or error into a result record, with FailureResult telling a cancelled login from
 * a failed one. The mini-game jump packs its arguments into the module's config structure.
 */
#include "TolvaAccount/NativeAccountSDK.h"

#include "Account/Models/AccountCallables.h"
#include "Account/Models/AccountErrors.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "Account/TolvaAccount.h"

namespace zantrel {

void NativeAccountSDK::InitSDK(bool isRelease) {
    // Switched on before the core starts, so the start already runs with the debug log enabled.
    if (!isRelease) TolvaAccount::SetDebugLog(true);
    BaseAccountSDK::InitSDK(isRelease);
}

void NativeAccountSDK::Login(LoginCallback loginCallback) {
    LoginCallable callable(
        [loginCallback](const AccessToken& token, const UserProfile&) {
            if (!loginCallback) return;
            AccountLoginResult result;
            result.status = AccountLoginStatus::Success;
            result.accessToken = token.Value;
            loginCallback(result);
        },
        [loginCallback](const AccountSdkError& error) {
            if (loginCallback) loginCallback(FailureResult(error.Code(), error.Message()));
        });
    TolvaAccount::Login(std::move(callable));
}

AccountLoginResult NativeAccountSDK::FailureResult(std::int32_t code, const std::string& message) {
    AccountLoginResult result;
    // The cancel code comes from the module's own error rather than a copied number: -101 gives
    // Cancelled, 2005 gives Failed.
    result.status =
        code == AccountSdkError::LoginCancelled().Code() ? AccountLoginStatus::Cancelled : AccountLoginStatus::Failed;
    result.errorCode = code;
    result.errorMsg = message;
    return result;
}

void NativeAccountSDK::Logout() { TolvaAccount::Logout(); }

void NativeAccountSDK::OpenWechatMiniGame(const std::string& miniGameName, const std::string& originID,
                                          const std::string& miniGamePath) {
    TSDKWeChatExtraConfig config;
    config.MiniGameName = miniGameName;
    config.MiniGameOriginID = originID;
    config.MiniGamePath = miniGamePath;
    // The Release type is fixed here; the isRelease flag given to InitSDK has no effect on it.
    config.MiniGameType = WeChatMiniGameType::Release;
    TolvaAccount::OpenWechatMiniGame(config);
}

}  // namespace zantrel
