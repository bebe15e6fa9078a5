/*
 * Bundles the actions a game passes to a login and lets the module fire them without testing for
 * unset ones. The object is copied into each asynchronous callback, so the actions must be
 * copyable and whatever they capture must outlive the pending request.
 */
#pragma once

#include "MiniGameAccount/AccountError.h"
#include "MiniGameAccount/MiniGameModels.h"

#include <functional>
#include <memory>

namespace zantrel::MiniGameSdk {

// Only declared, because that class's header includes this one; a shared_ptr parameter needs no
// complete type here.
class RevokeFreezeTimeHelper;

// The three outcomes of a mini-game login; an unset action is skipped.
class LoginCallable {
public:
    using SuccessAction = std::function<void(const AccessToken&, const UserProfile&)>;
    using FailAction = std::function<void(const AccountError&)>;
    using FreezeTimeAction = std::function<void(std::shared_ptr<RevokeFreezeTimeHelper>)>;

    LoginCallable() = default;
    LoginCallable(SuccessAction onSuccess, FailAction onFail, FreezeTimeAction onFreezeTime = {})
        : OnLoginSuccessAction(std::move(onSuccess)),
          OnLoginFailAction(std::move(onFail)),
          OnFreezeTimeAction(std::move(onFreezeTime)) {}

    void InvokeSuccess(const AccessToken& token, const UserProfile& profile) const {
        if (OnLoginSuccessAction) OnLoginSuccessAction(token, profile);
    }
    void InvokeFailure(const AccountError& error) const {
        if (OnLoginFailAction) OnLoginFailAction(error);
    }
    // There is no fallback to the fail action: with this action unset, an account in cooldown
    // produces no callback.
    void InvokeFreezeTime(std::shared_ptr<RevokeFreezeTimeHelper> helper) const {
        if (OnFreezeTimeAction) OnFreezeTimeAction(std::move(helper));
    }

    SuccessAction OnLoginSuccessAction;
    FailAction OnLoginFailAction;
    FreezeTimeAction OnFreezeTimeAction;
};

}  // namespace zantrel::MiniGameSdk
