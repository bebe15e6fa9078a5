/*
 * Translates the mini-game account module's login answers into AccountLoginResult records. Login
 * wires three handlers for success, failure and a frozen account. The frozen one also stores the
 * module's helper in a shared slot, from which a later RevokeFreezeTime takes it.
 */
#include "TolvaAccount/MiniGameAccountSDK.h"

#include "Format.h"
#include "MiniGameAccount/RevokeFreezeTimeHelper.h"
#include "MiniGameAccount/TolvaMiniGameSdk.h"

namespace zantrel {

void MiniGameAccountSDK::InitSDK(bool isRelease) {
    if (!isRelease) MiniGameSdk::TolvaMiniGameSdk::SetDebugLog(true);
    BaseAccountSDK::InitSDK(isRelease);
}

AccountLoginResult MiniGameAccountSDK::FailureResult(const MiniGameSdk::AccountError& error) {
    AccountLoginResult result;
    result.status = AccountLoginStatus::Failed;
    result.errorCode = error.Code();
    result.errorMsg = error.Message();
    // A platform code above 0 replaces both fields: with platform code 5, errorCode becomes 2000
    // and the 5 survives only in the message text.
    if (error.PlatformLoginErrorCode > 0) {
        result.errorCode = static_cast<std::int32_t>(AccountLoginErrorCode::PlatformLoginError);
        result.errorMsg = runtime::Format("微信登录错误码: {0}, {1}", error.PlatformLoginErrorCode, error.Message());
    }
    return result;
}

void MiniGameAccountSDK::Login(LoginCallback loginCallback) {
    // Copies the pointer to the slot, not the object, so a late answer can still write to it.
    auto handle = revokeFreezeTimeHelper;
    MiniGameSdk::LoginCallable callable(
        [loginCallback](const MiniGameSdk::AccessToken& token, const MiniGameSdk::UserProfile&) {
            if (!loginCallback) return;
            AccountLoginResult result;
            result.status = AccountLoginStatus::Success;
            result.accessToken = token.Value;
            loginCallback(result);
        },
        [loginCallback](const MiniGameSdk::AccountError& error) {
            if (loginCallback) loginCallback(FailureResult(error));
        },
        [handle, loginCallback](std::shared_ptr<MiniGameSdk::RevokeFreezeTimeHelper> helper) {
            *handle = helper;
            // The helper is stored before this check, so revoking works even for a login without a
            // callback.
            if (!loginCallback) return;
            AccountLoginResult result;
            result.status = AccountLoginStatus::Frozen;
            result.frozenMsg = helper ? helper->Message : std::string();
            loginCallback(result);
        });
    MiniGameSdk::TolvaMiniGameSdk::Login(std::move(callable));
}

void MiniGameAccountSDK::Logout() { MiniGameSdk::TolvaMiniGameSdk::Logout(); }

void MiniGameAccountSDK::RevokeFreezeTime() {
    // The helper leaves the slot before it is used, so a second call, even one made during the
    // revocation, finds nothing to revoke.
    auto helper = std::move(*revokeFreezeTimeHelper);
    revokeFreezeTimeHelper->reset();
    if (helper) helper->RevokeFreezeTime();
}

}  // namespace zantrel
