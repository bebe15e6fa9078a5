/*
 * Carries user-centre events to the game through optional callbacks. Each event method calls its
 * action directly, so the handler has finished by the time the method returns, and an event
 * without a handler is dropped.
 */
#pragma once

#include "Account/Models/AccountModels.h"

#include <functional>

namespace zantrel {

// What the game hears from the user centre; every action may be unset. Main thread.
class UserCenterObserver {
public:
    std::function<void()> OnOpenAction;
    std::function<void()> OnClosedAction;
    std::function<void(const UserProfile&)> OnIdentityChangedAction;
    std::function<void()> OnLogoutAction;
    std::function<void()> OnDeregisterAction;
    std::function<void()> OnSwitchOtherAccountAction;
    std::function<void(const AccessToken&, const UserProfile&)> OnAccountSwitchedAction;

    void OnOpenUserCenter() const {
        // The test is needed because calling an empty std::function throws std::bad_function_call.
        // An exception thrown by the handler itself is not caught and reaches whoever raised the
        // event.
        if (OnOpenAction) OnOpenAction();
    }
    void OnUserCenterClosed() const {
        if (OnClosedAction) OnClosedAction();
    }
    void OnIdentityChanged(const UserProfile& profile) const {
        if (OnIdentityChangedAction) OnIdentityChangedAction(profile);
    }
    void OnLogout() const {
        if (OnLogoutAction) OnLogoutAction();
    }
    void OnDeregister() const {
        if (OnDeregisterAction) OnDeregisterAction();
    }
    void OnSwitchOtherAccount() const {
        if (OnSwitchOtherAccountAction) OnSwitchOtherAccountAction();
    }
    void OnAccountSwitched(const AccessToken& token, const UserProfile& profile) const {
        if (OnAccountSwitchedAction) OnAccountSwitchedAction(token, profile);
    }
};

}  // namespace zantrel
