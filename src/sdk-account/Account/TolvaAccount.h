/*
 * Declares the surface that game code uses: a static facade, a lower-level API object and a
 * bind-info object. With the facade's Login the caller supplies only a callable, while the API
 * object works with flow objects. For those, the caller creates a flow, fills in its fields and
 * passes it to the matching operation. The outcome arrives through the callable given with it.
 */
#pragma once

#include "Account/AccountSettings.h"
#include "Account/Api/ApiFlows.h"
#include "Account/Bind/BindStatus.h"
#include "Account/Models/AccountCallables.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"

#include <memory>

namespace zantrel {

// The lower-level account API for games that draw their own account screens. Every operation
// needs the SDK core set up first (else InvalidOperationError "[TolvaAccount] 请先调用核心模块初始化方法").
class TolvaAccountAPI {
public:
    // Each Create call returns a new default-constructed flow that shares nothing with earlier
    // ones. It needs no SDK setup, as the guard applies only when an operation is started.
    std::shared_ptr<ApiLoginWithPassword> CreateLoginWithPasswordFlow() const {
        return std::make_shared<ApiLoginWithPassword>();
    }
    std::shared_ptr<ApiLoginWithCode> CreateLoginWithCodeFlow() const { return std::make_shared<ApiLoginWithCode>(); }
    std::shared_ptr<ApiLoginWithGuest> CreateLoginWithGuestFlow() const {
        return std::make_shared<ApiLoginWithGuest>();
    }
    std::shared_ptr<ApiLoginWithProvider> CreateLoginWithProviderFlow() const {
        return std::make_shared<ApiLoginWithProvider>();
    }
    std::shared_ptr<ApiLoginWithInnerAccount> CreateLoginWithInnerAccountFlow() const {
        return std::make_shared<ApiLoginWithInnerAccount>();
    }
    std::shared_ptr<ApiLoginWithToken> CreateLoginWithTokenFlow() const {
        return std::make_shared<ApiLoginWithToken>();
    }
    std::shared_ptr<ApiRegisterWithPassword> CreateRegisterWithPasswordFlow() const {
        return std::make_shared<ApiRegisterWithPassword>();
    }
    std::shared_ptr<ApiRetrieveWithCode> CreateRetrieveWithCodeFlow() const {
        return std::make_shared<ApiRetrieveWithCode>();
    }
    // The bind, unbind, change and delete operations take their flow by const reference, so the
    // pointer returned here is dereferenced for the call, as in Bind(*flow, callable). It must not
    // be null at that point.
    std::shared_ptr<ApiBindWithCode> CreateBindWithCodeFlow() const { return std::make_shared<ApiBindWithCode>(); }
    std::shared_ptr<ApiBindWithProvider> CreateBindWithProviderFlow() const {
        return std::make_shared<ApiBindWithProvider>();
    }
    std::shared_ptr<ApiUnbindWithProvider> CreateUnbindWithProviderFlow() const {
        return std::make_shared<ApiUnbindWithProvider>();
    }
    std::shared_ptr<ApiChangeBindWithCode> CreateChangeBindWithCodeFlow() const {
        return std::make_shared<ApiChangeBindWithCode>();
    }
    std::shared_ptr<ApiDeleteAccountWithCode> CreateDeleteAccountWithCodeFlow() const {
        return std::make_shared<ApiDeleteAccountWithCode>();
    }

    // Takes the flow through its interface, so one entry point serves several kinds of login. The
    // kind is chosen by the object passed in, not by the method name.
    void Login(const std::shared_ptr<ILoginApiClass>& api, LoginApiCallable callable) const;
    void Bind(const ApiBindWithCode& api, BindCallable callable) const;
    // Overload resolution picks the bind route from the flow type: a code flow goes to the email
    // or phone bind, a provider flow goes to the provider bind.
    void Bind(const ApiBindWithProvider& api, BindCallable callable) const;
    void ChangeBindVerify(const ApiChangeBindWithCode& api, VerifyCodeCallable callable) const;
    void Unbind(const ApiUnbindWithProvider& api, UnbindCallable callable) const;
    // Registration and retrieval also take a shared pointer to an interface, so a created flow is
    // passed on as it is.
    void RegisterAccount(const std::shared_ptr<IRegisterApiClass>& api, RegisterCallable callable) const;
    void RetrieveAccount(const std::shared_ptr<IRetrieveApiClass>& api, RetrieveCallable callable) const;
    void DeleteAccount(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable) const;
    void RevokeDeleteAccount(RevokeDeleteAccountCallable callable) const;
};

// The bind-info facade.
class AccountBind {
public:
    static AccountBind& Instance();
    // Static use goes through TolvaAccount::AccountBind().FetchBindInfo(callable), which needs the
    // same SDK setup as the account operations.
    void FetchBindInfo(BindStatusCallable callable) const;
};

// The account module's facade for the game code. Main thread.
class TolvaAccount {
public:
    static constexpr const char* Version = "2.5.3";

    static TolvaAccountAPI& API();
    static AccountSettings& Settings() { return AccountSettings::Instance(); }
    // The full qualification is required: inside this class the plain name AccountBind means this
    // function and hides the class of the same name.
    static ::zantrel::AccountBind& AccountBind() { return ::zantrel::AccountBind::Instance(); }
    static bool DebugLog();
    static void SetDebugLog(bool value);

    static void Login(LoginCallable callable);
    static void LoginWithInviteTest(InviteTestType type, LoginCallable callable);
    static void Logout();
    static void OpenWechatMiniGame(const TSDKWeChatExtraConfig& config);
};

}  // namespace zantrel
