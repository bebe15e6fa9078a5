#pragma once

#include "Account/AccountManager.h"
#include "Account/Api/ApiFlows.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ITolvaModule.h"

#include <memory>
#include <vector>

namespace zantrel {

class IRegisterNetwork;

// The account module as the SDK core registers it (level 110): the account interface that the
// transport (bearer token, the one refresh on a 401) and the payment and compliance modules use,
// and the operations of the facades. Main thread.
class AccountService final : public ITolvaModule, public IRegisterAccountService {
public:
    static std::shared_ptr<AccountService> Instance();
    // A fresh module for Instance (tests).
    static void ResetInstance();
    // The start-up hook: puts Instance() into the module registry (before the SDK starts).
    static void OnRegisterRuntimeService();

    AccountService();
    ~AccountService() override;

    std::string Identifier() const override;
    std::int32_t Level() const override { return 110; }
    void Setup() override;

    runtime::Event<>& OnLoginEvent() override { return onLogin_; }
    runtime::Event<>& OnLogoutEvent() override { return onLogout_; }
    std::shared_ptr<const IModelInnerToken> InnerToken() const override;
    std::shared_ptr<const IModelProfile> Profile() const override;
    void RefreshInnerToken(ResultCallable<> callable) override;
    runtime::Json ExtraData() const override { return Manager->ExtraData; }

    void Login(LoginCallable callable) { Manager->Login(std::move(callable)); }
    void LoginWithInviteTest(InviteTestType type, LoginCallable callable) { Manager->Login(type, std::move(callable)); }
    void Logout() { Manager->Logout(); }
    // Dispatch by the flow object's class; anything else fails (-1, "不支持的登录方式").
    void Login(const std::shared_ptr<ILoginApiClass>& api, LoginApiCallable callable);
    void UpdateProfile(ResultCallable<> callable);
    void SendCode(const std::string& number, SendCodeType type, SendCodeCallable callable);
    void SendCode(SendCodeType type, SendCodeCallable callable);
    void VerifyCode(const std::string& number, const std::string& code, SendCodeType type, VerifyCodeCallable callable);
    void FetchBindInfo(BindStatusCallable callable);
    void BindEmailOrPhone(const std::string& number, const std::string& password, const std::string& code,
                          BindCallable callable);
    void BindEmailOrPhone(const ApiBindWithCode& api, BindCallable callable);
    void BindProvider(AccountProviders provider, BindCallable callable);
    void BindProvider(const ApiBindWithProvider& api, BindCallable callable);
    void UnBindProvider(const ApiUnbindWithProvider& api, UnbindCallable callable);
    void UnBindProvider(const std::string& providerId, ResultCallable<> callable);
    void SwitchAccount(const std::string& uid, ResultCallable<AccessToken> callable);
    std::vector<UserProfile> GetLocalRecord();
    void RemoveLocalRecord(const std::string& uid);
    void OpenWechatMiniGame(const TSDKWeChatExtraConfig& config);
    void RegisterAccountAPI(const std::shared_ptr<IRegisterApiClass>& api, RegisterCallable callable);
    void RetrieveAccountAPI(const std::shared_ptr<IRetrieveApiClass>& api, RetrieveCallable callable);
    void DeleteAccountAPI(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable);
    void RevokeDeleteAccount(RevokeDeleteAccountCallable callable);

    std::shared_ptr<IRegisterNetwork> NetworkService() const { return _network; }

    std::unique_ptr<AccountManager> Manager;

private:
    runtime::Event<> onLogin_;
    runtime::Event<> onLogout_;
    std::shared_ptr<IRegisterNetwork> _network;
};

// The facades' way in: the account module once the SDK core has set up; before that
// InvalidOperationError "[TolvaAccount] 请先调用核心模块初始化方法".
std::shared_ptr<AccountService> GuardedAccountService();

}  // namespace zantrel
