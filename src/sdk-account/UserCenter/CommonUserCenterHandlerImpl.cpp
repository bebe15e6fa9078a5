/*
 * Carries out the page's requests through the account service and reports to two sides: the
 * callable of the call, which answers the page, and the observer, which hears of changes to the
 * account. The constructor looks up the registered services and subscribes to the open and close
 * messages. Opening records whether the current account is a guest, and a later profile update
 * compares against that flag to notice that the guest has become a user. GetUrl and GetWebConfig
 * build their text afresh on each call.
 */
#include "UserCenter/CommonUserCenterHandlerImpl.h"

#include "Account/AccountService.h"
#include "AsciiText.h"
#include "Format.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeUserCenter.h"
#include "NotificationCenter/NotificationCenter.h"
#include "UrlText.h"
#include "UserCenter/UserCenterConfig.h"
#include "UserCenter/UserCenterLogger.h"

namespace zantrel {

namespace {

// Records of these two login categories are titled with their Account field in GetWebConfig.
constexpr std::int32_t kEmailCategory = 6;
constexpr std::int32_t kPhoneCategory = 9;
constexpr const char* kNoAccountModule = "账号模块不可用";

// The first extra configuration of the page's type wins. Null when there is none, which leaves
// GetUrl with an empty base.
std::shared_ptr<UserCenterConfig> PageConfig(const IRegisterConfiguration& configuration) {
    for (const auto& extra : configuration.ExraConfigs())
        if (auto config = std::dynamic_pointer_cast<UserCenterConfig>(extra)) return config;
    return nullptr;
}

}  // namespace

CommonUserCenterHandlerImpl::CommonUserCenterHandlerImpl() {
    auto& registry = ModuleRegister::Service();
    // These three are looked up once and kept, while the localization and the concrete account
    // service are asked for at each use. The methods below test them for null before using them.
    _Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    _PlatformInfo = registry.Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    _AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    auto& center = NotificationCenter::Default();
    center.AddObserver(this, android::NativeUserCenterNotifier::kOpenMessage,
                       std::function<void()>([this] { OnOpenUserCenter(); }));
    center.AddObserver(this, android::NativeUserCenterNotifier::kCloseMessage,
                       std::function<void()>([this] { OnUserCenterClosed(); }));
}

// The two subscriptions hold a bare this, so they must be gone before the object is; otherwise the
// next open or close message would call into a destroyed handler.
CommonUserCenterHandlerImpl::~CommonUserCenterHandlerImpl() { NotificationCenter::Default().RemoveObserverAll(this); }

// The match is exact and case-sensitive: "wechat" gives WeChat, while "WeChat" gives none and
// BindProviderAccount then answers with an error.
std::optional<AccountProviders> CommonUserCenterHandlerImpl::ProviderOf(const std::string& providerName) {
    static const std::pair<const char*, AccountProviders> table[] = {
        {"facebook", AccountProviders::Facebook}, {"twitter", AccountProviders::Twitter},
        {"google", AccountProviders::Google},     {"apple", AccountProviders::Apple},
        {"wechat", AccountProviders::WeChat},     {"qq", AccountProviders::QQ},
        {"quorla", AccountProviders::Quorla},     {"douyin", AccountProviders::Douyin},
    };
    for (const auto& [name, provider] : table)
        if (providerName == name) return provider;
    return std::nullopt;
}

std::shared_ptr<AccountService> CommonUserCenterHandlerImpl::AccountServiceImpl() const {
    return AccountService::Instance();
}

// Reads the concrete service's manager, because the observer takes a UserProfile; CurrentUserId
// goes through the registered interface instead. Null when the service, its manager or the current
// profile is absent.
std::shared_ptr<UserProfile> CommonUserCenterHandlerImpl::CurrentProfile() const {
    auto service = AccountServiceImpl();
    return service && service->Manager ? service->Manager->CurrentUserProfile : nullptr;
}

// Empty when there is no account service or no profile. Callers test for that before they compare
// ids.
std::string CommonUserCenterHandlerImpl::CurrentUserId() const {
    auto profile = _AccountService ? _AccountService->Profile() : nullptr;
    return profile ? profile->UserID() : std::string();
}

// The environment picks the base address, and an environment other than the three named ones takes
// the mainland or overseas base by the service target. Trailing slashes are then dropped, because
// the path added below starts with one: a base ending in "/web//" ends in "/web". Without a page
// configuration the base is empty and the result starts at the path.
std::string CommonUserCenterHandlerImpl::GetUrl() {
    std::string base;
    bool mainland = false;
    std::string channel;
    if (_Configuration) {
        mainland = _Configuration->SdkServiceTarget() == ServiceTarget::Mainland;
        channel = _Configuration->Channel();
        if (auto config = PageConfig(*_Configuration)) {
            switch (_Configuration->Environment()) {
                case ServiceEnvironment::DevelopLocal:
                    base = config->DevelopLocalUrl;
                    break;
                case ServiceEnvironment::Internal:
                    base = config->InternalUrl;
                    break;
                case ServiceEnvironment::Preview:
                    base = config->PreviewUrl;
                    break;
                default:
                    base = mainland ? config->MainlandUrl : config->OverseasUrl;
                    break;
            }
        }
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto localization = ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization);
    const std::string language = localization ? localization->CurrentLanguageCode() : std::string();
    // Encoding keeps a language or channel from breaking the query: the channel "a&b" is sent as
    // a%26b and not read as a second parameter.
    std::string url = base + "/game-user-center/home?isMainland=" + (mainland ? "true" : "false") +
                      "&language=" + runtime::PercentEncode(language) + "&channel=" + runtime::PercentEncode(channel);
    UserCenterLogger::Info("个人中心 Web 地址: " + url);
    return url;
}

std::string CommonUserCenterHandlerImpl::GetCurrentTokenValue() { return ""; }

// Lists the local login records for the page and marks the current one. With user 7 logged in and
// a single guest record of ID 7, accounts holds one entry with the title "guest" and current true,
// and gameRoleId is 7.
std::string CommonUserCenterHandlerImpl::GetWebConfig() {
    const std::string current = CurrentUserId();
    runtime::Json config = runtime::Json::object();
    config["clientID"] = _Configuration ? _Configuration->AppID() : std::string();
    runtime::Json accounts = runtime::Json::array();
    auto service = AccountServiceImpl();
    // Without the account service the loop runs over an empty list, and accounts is still written,
    // as an empty array.
    for (const auto& record : service ? service->GetLocalRecord() : std::vector<UserProfile>{}) {
        runtime::Json account = runtime::Json::object();
        account["id"] = record.ID;
        // The guest test comes first, so a guest record gets this title whatever its category is.
        if (record.IsGuest)
            account["title"] = "guest";
        else if (record.LoginCategory == kEmailCategory || record.LoginCategory == kPhoneCategory)
            account["title"] = record.Account;
        else
            account["title"] = record.CorrelatedName;
        // A category that LoginOptions does not know gives an empty identity, and the record is
        // listed all the same.
        auto option = LoginOptions::From(record.LoginCategory);
        account["identity"] = runtime::ToLowerInvariant(option ? option->Name() : std::string());
        // With nobody logged in current is empty, and without the first test a record with an
        // empty ID would be marked as the current one.
        account["current"] = !current.empty() && record.ID == current;
        accounts.push_back(std::move(account));
    }
    config["accounts"] = std::move(accounts);
    config["deviceModel"] = _PlatformInfo ? _PlatformInfo->DeviceModel().value_or("") : std::string();
    // Left out, not written as an empty string, when nobody is logged in.
    if (!current.empty()) config["gameRoleId"] = current;
    return config.dump(2);
}

void CommonUserCenterHandlerImpl::SwitchAccount(const std::string& callbackId, const std::string& id,
                                                NativeResultCallable callable) {
    UserCenterLogger::Info("个人中心调用了 - 切换账号: callbackId=" + callbackId + ", id=" + id);
    auto service = AccountServiceImpl();
    if (!service) {
        callable.Error(callbackId, ServiceError(kPageErrorCode, kNoAccountModule));
        return;
    }
    // The id must belong to a local record and must not be the current user's. Either refusal is
    // answered with kPageErrorCode before the service is asked to switch.
    const auto records = service->GetLocalRecord();
    if (std::none_of(records.begin(), records.end(), [&](const UserProfile& p) { return p.ID == id; })) {
        UserCenterLogger::Error("个人中心切换账号失败: id=" + id + " 不存在");
        callable.Error(callbackId, ServiceError(kPageErrorCode, "账号不存在"));
        return;
    }
    if (const auto current = CurrentUserId(); !current.empty() && current == id) {
        UserCenterLogger::Info("个人中心切换账号失败: id=" + id + " 是当前账号");
        callable.Error(callbackId, ServiceError(kPageErrorCode, "当前账号"));
        return;
    }
    // The success callback holds a bare this, so the handler has to outlive the pending call; the
    // other two callbacks hold copies alone.
    service->SwitchAccount(
        id, ResultCallable<AccessToken>(
                [this, callbackId, id, callable](const AccessToken& token) {
                    UserCenterLogger::Info("个人中心切换账号成功: " + id);
                    // The page is answered first, whether or not a profile can be read afterwards;
                    // the observer hears of the switch just when there is one.
                    callable.Success(callbackId);
                    auto profile = CurrentProfile();
                    if (profile) {
                        if (_Observer) _Observer->OnAccountSwitched(token, *profile);
                        // Set after the observer's call, so IsGuest still gives the earlier
                        // account's value inside OnAccountSwitched.
                        _IsGuest = profile->IsGuest;
                    }
                },
                [callbackId, id, callable](const ServiceError& error) {
                    UserCenterLogger::Error(runtime::Format("个人中心切换账号失败: {0}, error={1}", id, error.what()));
                    callable.Error(callbackId, error);
                },
                [id] { UserCenterLogger::Info("个人中心切换账号完成: " + id); }));
}

void CommonUserCenterHandlerImpl::BindProviderAccount(const std::string& callbackId, const std::string& providerName,
                                                      NativeResultCallable callable) {
    UserCenterLogger::Info("个人中心调用了 - 绑定账号: callbackId=" + callbackId + ", providerName=" + providerName);
    const auto provider = ProviderOf(providerName);
    auto service = AccountServiceImpl();
    // A name outside the table and an absent account service get the same answer.
    if (!provider || !service) {
        UserCenterLogger::Error("个人中心绑定账号失败: providerName=" + providerName + " 不支持");
        callable.Error(callbackId, ServiceError(kPageErrorCode, "未知绑定渠道"));
        return;
    }
    service->BindProvider(
        *provider, BindCallable(
                       [this, callbackId, providerName, callable](const UserProfile& profile, bool isGuestToUser) {
                           UserCenterLogger::Info("个人中心绑定账号成功: " + providerName);
                           callable.Success(callbackId);
                           // A full user who binds one more provider gets the page's success and
                           // no observer call. For a guest the flag is cleared here, so that a
                           // following UpdateUserProfile does not report the same change again.
                           if (isGuestToUser) {
                               if (_Observer) _Observer->OnIdentityChanged(profile);
                               _IsGuest = false;
                           }
                       },
                       [callbackId, providerName, callable](const BindAccountSdkError& error) {
                           UserCenterLogger::Error(
                               runtime::Format("个人中心绑定账号失败: {0}, error={1}", providerName, error.what()));
                           callable.Error(callbackId, error);
                       }));
}

// The provider id goes to the service as it came, without the name table that binding uses. The
// observer is not told of an unbinding.
void CommonUserCenterHandlerImpl::UnBind(const std::string& callbackId, const std::string& providerId,
                                         NativeResultCallable callable) {
    UserCenterLogger::Info("个人中心调用了 - 解绑账号: callbackId=" + callbackId + ", providerId=" + providerId);
    auto service = AccountServiceImpl();
    if (!service) {
        callable.Error(callbackId, ServiceError(kPageErrorCode, kNoAccountModule));
        return;
    }
    service->UnBindProvider(
        providerId, ResultCallable<>(
                        [callbackId, providerId, callable] {
                            UserCenterLogger::Info("个人中心解绑账号成功: " + providerId);
                            callable.Success(callbackId);
                        },
                        [callbackId, providerId, callable](const ServiceError& error) {
                            UserCenterLogger::Error(
                                runtime::Format("个人中心解绑账号失败: {0}, error={1}", providerId, error.what()));
                            callable.Error(callbackId, error);
                        },
                        [providerId] { UserCenterLogger::Info("个人中心解绑账号完成: " + providerId); }));
}

void CommonUserCenterHandlerImpl::UpdateUserProfile(const std::string& callbackId, NativeResultCallable callable) {
    UserCenterLogger::Info("个人中心调用了 - 更新用户信息: callbackId=" + callbackId);
    auto service = AccountServiceImpl();
    if (!service) {
        callable.Error(callbackId, ServiceError(kPageErrorCode, kNoAccountModule));
        return;
    }
    service->UpdateProfile(ResultCallable<>(
        [this, callbackId, callable] {
            UserCenterLogger::Info("个人中心更新用户信息成功");
            auto profile = CurrentProfile();
            // Catches a guest who became a user outside BindProviderAccount. If the page opened
            // with a guest, _IsGuest is true; once the updated profile is no longer a guest, the
            // observer is told and the flag cleared, so the next update is silent. A missing
            // profile leaves the flag as it is.
            if (_IsGuest && profile && !profile->IsGuest) {
                if (_Observer) _Observer->OnIdentityChanged(*profile);
                _IsGuest = false;
            }
            // Here the observer is told before the page is answered, the reverse of switching and
            // binding.
            callable.Success(callbackId);
        },
        [callbackId, callable](const ServiceError& error) {
            UserCenterLogger::Error(runtime::Format("个人中心更新用户信息失败: error={0}", error.what()));
            callable.Error(callbackId, error);
        },
        [] { UserCenterLogger::Info("个人中心更新用户信息完成"); }));
}

// Neither the observer nor the page gets a result. The log line is written even when there is no
// service to remove the record.
void CommonUserCenterHandlerImpl::DeleteLoginRecord(const std::string& id) {
    if (auto service = AccountServiceImpl()) service->RemoveLocalRecord(id);
    UserCenterLogger::Info("个人中心删除登录记录: " + id);
}

// The observer is told even when there is no account service to log out of.
void CommonUserCenterHandlerImpl::Logout() {
    UserCenterLogger::Info("个人中心调用了 - 登出");
    if (auto service = AccountServiceImpl()) service->Logout();
    if (_Observer) _Observer->OnLogout();
}

// Built on Logout, so the observer gets OnLogout first and OnSwitchOtherAccount after it.
void CommonUserCenterHandlerImpl::SwitchOtherAccount() {
    UserCenterLogger::Info("个人中心切换其他账号");
    Logout();
    if (_Observer) _Observer->OnSwitchOtherAccount();
}

// The observer gets OnDeregister before the service is asked to log out, and OnLogout follows from
// Logout.
void CommonUserCenterHandlerImpl::AccountDidDeregister() {
    UserCenterLogger::Info("当前账号已被申请注销");
    if (_Observer) _Observer->OnDeregister();
    Logout();
}

void CommonUserCenterHandlerImpl::OnOpenUserCenter() {
    UserCenterLogger::Info("个人中心页面即将打开");
    // Sets the starting value that UpdateUserProfile compares with. Without a profile the value
    // from before is kept.
    if (auto profile = _AccountService ? _AccountService->Profile() : nullptr) _IsGuest = profile->IsGuest();
    if (_Observer) _Observer->OnOpenUserCenter();
}

// The observer stays set after closing, so a result that arrives late still reaches it until
// SetObserver replaces it.
void CommonUserCenterHandlerImpl::OnUserCenterClosed() {
    UserCenterLogger::Info("个人中心页面已经关闭");
    if (_Observer) _Observer->OnUserCenterClosed();
}

}  // namespace zantrel
