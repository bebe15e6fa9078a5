/*
 * Forms the public entry point of the account module. Request methods generally write a log line
 * and pass the callable on to the one AccountManager the service owns, which then gives the
 * answer. Login, register and retrieve requests arrive as base pointers and are cast to a concrete
 * type first; an unknown type is answered at once with error -1. Setup connects login and logout
 * notifications to the service's own events before it initializes the manager. The shared instance
 * is created on first use, and GuardedAccountService refuses access until the core module is set
 * up.
 */
#include "Account/AccountService.h"

#include "Account/AccountLogger.h"
#include "Account/Analysis/InnerAnalysis.h"
#include "Account/Login/LoginService.h"
#include "Account/Native/NativeBridge.h"
#include "Account/Services/AccountServices.h"
#include "Format.h"
#include "InvalidOperationError.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"

#include <mutex>

namespace zantrel {

namespace {

// Read-only view that shares ownership of the token. If the manager later points to another token
// object, a view already handed out keeps the old one. The pointer must not be null;
// AccountService::InnerToken checks that before building a view.
class InnerTokenModel final : public IModelInnerToken {
public:
    explicit InnerTokenModel(std::shared_ptr<const zantrel::InnerToken> token) : token_(std::move(token)) {}
    std::string Value() const override { return token_->Value; }
    std::string RefreshValue() const override { return token_->RefreshToken; }

private:
    std::shared_ptr<const zantrel::InnerToken> token_;
};

// The same kind of view for a profile, again built only from a non-null pointer. Values are read
// at call time, so changes made inside the shared profile object show through.
class ProfileModel final : public IModelProfile {
public:
    explicit ProfileModel(std::shared_ptr<const UserProfile> profile) : profile_(std::move(profile)) {}
    std::string UserID() const override { return profile_->ID; }
    std::string UserName() const override { return profile_->DispalyName; }
    std::string LoginOptionName() const override { return profile_->LoginOption()->Name(); }
    bool IsGuest() const override { return profile_->IsGuest; }

private:
    std::shared_ptr<const UserProfile> profile_;
};

// Function-local statics are initialized on first call, and thread-safely, so the mutex and the
// slot work even when used during static initialization elsewhere.
std::mutex& InstanceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<AccountService>& InstanceSlot() {
    static std::shared_ptr<AccountService> instance;
    return instance;
}

}  // namespace

// The service is constructed while the lock is held and std::mutex is not recursive, so nothing
// run by the constructor, including that of AccountManager, may call Instance() on the same
// thread.
std::shared_ptr<AccountService> AccountService::Instance() {
    std::lock_guard lock(InstanceMutex());
    if (!InstanceSlot()) InstanceSlot() = std::make_shared<AccountService>();
    return InstanceSlot();
}

// Drops only the slot's reference. Other holders keep the old service alive, while the next
// Instance() call builds a new one that needs its own Setup. If this was the last reference, the
// destructor runs under the lock and must not call Instance().
void AccountService::ResetInstance() {
    std::lock_guard lock(InstanceMutex());
    InstanceSlot().reset();
}

// Creates the service if none exists yet. Instance() has released its lock by the time Register
// runs.
void AccountService::OnRegisterRuntimeService() { ModuleRegister::Service().Register(Instance()); }

AccountService::AccountService() : Manager(std::make_unique<AccountManager>()) {}

// The observers registered in Setup capture this, so they are removed before the members they use
// are destroyed.
AccountService::~AccountService() { NotificationCenter::Default().RemoveObserverAll(this); }

std::string AccountService::Identifier() const { return ServiceIdentifier::AccountService; }

void AccountService::Setup() {
    auto& center = NotificationCenter::Default();
    // Observers go in before Manager->Initialize(), so a login or logout notification posted
    // during initialization still reaches onLogin_ or onLogout_.
    center.AddObserver(this, LoginService::NotificationUserLoginSuccessKey,
                       std::function<void()>([this] { onLogin_.Invoke(); }));
    center.AddObserver(this, LogoutService::NotificationLogoutKey,
                       std::function<void()>([this] { onLogout_.Invoke(); }));
    _network = ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
    Manager->Initialize();
    NativeBridge::Instance()->Initialize();
    InnerAnalysis::Initialize();
    AccountLogger::Info("初始化成功");
}

std::shared_ptr<const IModelInnerToken> AccountService::InnerToken() const {
    // The local copy keeps the null check and the wrapping on the same object. Without a current
    // token the caller gets null, not an empty view.
    auto token = Manager->CurrentInnerToken;
    return token ? std::make_shared<InnerTokenModel>(token) : nullptr;
}

std::shared_ptr<const IModelProfile> AccountService::Profile() const {
    auto profile = Manager->CurrentUserProfile;
    return profile ? std::make_shared<ProfileModel>(profile) : nullptr;
}

void AccountService::RefreshInnerToken(ResultCallable<> callable) {
    AccountLogger::Info("触发刷新内部令牌");
    Manager->RefreshInnerToken(std::move(callable));
}

// Tries each concrete request type in turn. An ApiLoginWithCode, for example, gives null for the
// password cast, matches the second one, is logged with a masked account and returns from there.
// The callable is moved only in the branch that matches, so it is still intact for the failure at
// the end. A null api fails all six casts and also ends in that failure.
void AccountService::Login(const std::shared_ptr<ILoginApiClass>& api, LoginApiCallable callable) {
    if (auto p = std::dynamic_pointer_cast<ApiLoginWithPassword>(api)) {
        AccountLogger::Info("使用密码登录，账号：" + AccountLogger::MaskAccount(p->Account));
        return Manager->Login(p, std::move(callable));
    }
    if (auto c = std::dynamic_pointer_cast<ApiLoginWithCode>(api)) {
        AccountLogger::Info("使用验证码登录，账号：" + AccountLogger::MaskAccount(c->Account));
        return Manager->Login(c, std::move(callable));
    }
    if (auto v = std::dynamic_pointer_cast<ApiLoginWithProvider>(api)) {
        AccountLogger::Info(runtime::Format("使用第三方登录，提供商：{0}", to_string(v->Provider)));
        return Manager->Login(v, std::move(callable));
    }
    if (auto g = std::dynamic_pointer_cast<ApiLoginWithGuest>(api)) {
        AccountLogger::Info("使用游客登录");
        return Manager->Login(g, std::move(callable));
    }
    if (auto i = std::dynamic_pointer_cast<ApiLoginWithInnerAccount>(api)) {
        AccountLogger::Info("使用内部账号登录，账号：" + AccountLogger::MaskAccount(i->Account));
        return Manager->Login(i, std::move(callable));
    }
    if (auto t = std::dynamic_pointer_cast<ApiLoginWithToken>(api)) {
        AccountLogger::Info("使用 Token 登录");
        return Manager->Login(t, std::move(callable));
    }
    callable.InvokeLoginFailure(LoginApiError(-1, "不支持的登录方式"));
}

// Runs two steps in sequence: refresh the profile, then RefreshInnerTokenVerify, whose outcome is
// what the caller finally receives. If the profile step fails, its error goes straight to the
// caller and the second step is skipped. Both lambdas copy the callable because either may run,
// and the success lambda holds a raw this, so the service must outlive the refresh.
void AccountService::UpdateProfile(ResultCallable<> callable) {
    AccountLogger::Info("更新当前用户信息");
    Manager->RefreshUserProfile(
        ResultCallable<>([this, callable] { Manager->RefreshInnerTokenVerify(callable); },
                         [callable](const ServiceError& error) { callable.InvokeFailure(error); }));
}

void AccountService::SendCode(const std::string& number, SendCodeType type, SendCodeCallable callable) {
    AccountLogger::Info(
        runtime::Format("发送验证码到 {0}，类型：{1}", AccountLogger::MaskAccount(number), to_string(type)));
    Manager->SendCode(number, type, std::move(callable), true);
}

// The empty number, together with doCheck false, tells the manager that no number was supplied.
void AccountService::SendCode(SendCodeType type, SendCodeCallable callable) {
    AccountLogger::Info(runtime::Format("发送验证码到当前绑定的账号，类型：{0}", to_string(type)));
    Manager->SendCode("", type, std::move(callable), false);
}

// Only the masked account is logged; the code itself stays out of the log, as do the password and
// code in BindEmailOrPhone.
void AccountService::VerifyCode(const std::string& number, const std::string& code, SendCodeType type,
                                VerifyCodeCallable callable) {
    AccountLogger::Info("验证 " + AccountLogger::MaskAccount(number) + " 的验证码 ");
    Manager->VerifyCode(number, code, type, std::move(callable));
}

void AccountService::FetchBindInfo(BindStatusCallable callable) {
    AccountLogger::Info("获取绑定状态");
    Manager->FetchBindInfo(std::move(callable));
}

void AccountService::BindEmailOrPhone(const std::string& number, const std::string& password, const std::string& code,
                                      BindCallable callable) {
    AccountLogger::Info("调用绑定手机号或邮箱 " + AccountLogger::MaskAccount(number));
    Manager->BindEmailOrPhone(number, password, code, std::move(callable));
}

void AccountService::BindEmailOrPhone(const ApiBindWithCode& api, BindCallable callable) {
    AccountLogger::Info("调用绑定手机号或邮箱 " + AccountLogger::MaskAccount(api.Account));
    Manager->BindEmailOrPhone(api, std::move(callable));
}

void AccountService::BindProvider(AccountProviders provider, BindCallable callable) {
    AccountLogger::Info(runtime::Format("调用绑定 {0}", to_string(provider)));
    Manager->BindProvider(provider, std::move(callable));
}

// Only api.Provider is passed on, so this behaves like the overload that takes the provider
// directly.
void AccountService::BindProvider(const ApiBindWithProvider& api, BindCallable callable) {
    AccountLogger::Info(runtime::Format("调用绑定第三方账号 {0}", to_string(api.Provider)));
    Manager->BindProvider(api.Provider, std::move(callable));
}

void AccountService::UnBindProvider(const ApiUnbindWithProvider& api, UnbindCallable callable) {
    AccountLogger::Info(runtime::Format("调用解除绑定 {0}", to_string(api.Provider)));
    Manager->UnBindProvider(api, std::move(callable));
}

// Takes an identifier string instead of a request object and reports through a plain
// ResultCallable, unlike the overload above.
void AccountService::UnBindProvider(const std::string& providerId, ResultCallable<> callable) {
    AccountLogger::Info("调用解除绑定 " + providerId);
    Manager->UnBindProvider(providerId, std::move(callable));
}

void AccountService::SwitchAccount(const std::string& uid, ResultCallable<AccessToken> callable) {
    AccountLogger::Info("调用切换 " + uid + " 账号");
    Manager->SwitchAccount(uid, std::move(callable));
}

// Records without a profile are skipped, so the result can be shorter than the history: three
// records with one lacking a profile give two entries. The order is kept, and an empty history
// gives an empty vector.
std::vector<UserProfile> AccountService::GetLocalRecord() {
    AccountLogger::Info("获取本地登录记录");
    std::vector<UserProfile> profiles;
    for (const auto& record : Manager->GetLocalRecords())
        if (record.Profile) profiles.push_back(*record.Profile);
    return profiles;
}

void AccountService::RemoveLocalRecord(const std::string& uid) {
    AccountLogger::Info("移除了 uid = " + uid + " 下的本地记录");
    Manager->RemoveRecord(uid);
}

// Goes to the native bridge rather than the manager and takes no callable, so the caller is told
// nothing about the outcome.
void AccountService::OpenWechatMiniGame(const TSDKWeChatExtraConfig& config) {
    NativeBridge::Instance()->TryOpenMiniGame(config.MiniGameConfig());
}

// Register receives a reference into the request object, so anything needed after the call returns
// must be copied there. A null or unsupported api leaves the callable unmoved and is answered with
// -1.
void AccountService::RegisterAccountAPI(const std::shared_ptr<IRegisterApiClass>& api, RegisterCallable callable) {
    if (auto p = std::dynamic_pointer_cast<ApiRegisterWithPassword>(api)) {
        AccountLogger::Info("发起注册账号流程：" + AccountLogger::MaskAccount(p->Account));
        return Manager->Register(*p, std::move(callable));
    }
    callable.InvokeRegisterFailure(RegisterAccountError(-1, "不支持的注册方式"));
}

// Follows the same pattern as RegisterAccountAPI, with ApiRetrieveWithCode as the one accepted
// type.
void AccountService::RetrieveAccountAPI(const std::shared_ptr<IRetrieveApiClass>& api, RetrieveCallable callable) {
    if (auto p = std::dynamic_pointer_cast<ApiRetrieveWithCode>(api)) {
        AccountLogger::Info("发起找回账号流程：" + AccountLogger::MaskAccount(p->Account));
        return Manager->Retrieve(*p, std::move(callable));
    }
    callable.InvokeRetrieveFailure(RetrieveAccountError(-1, "不支持的找回方式"));
}

void AccountService::DeleteAccountAPI(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable) {
    AccountLogger::Info("发起注销账号流程");
    Manager->DeleteAccount(api, std::move(callable));
}

void AccountService::RevokeDeleteAccount(RevokeDeleteAccountCallable callable) {
    AccountLogger::Info("撤销注销账号流程");
    Manager->RevokeDeleteAccount(std::move(callable));
}

// The setup check comes before Instance(), so a call made too early throws without creating the
// service as a side effect.
std::shared_ptr<AccountService> GuardedAccountService() {
    if (!ModuleRegister::Service().SetupDone())
        throw runtime::InvalidOperationError("[TolvaAccount] 请先调用核心模块初始化方法");
    return AccountService::Instance();
}

}  // namespace zantrel
