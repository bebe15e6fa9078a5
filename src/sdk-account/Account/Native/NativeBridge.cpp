/*
 * Connects account operations to the platform and picks which bridge serves the process.
 * NativeBridge::Instance makes an AndroidBridge when the account wrapper class is present and
 * otherwise, or when that fails, a DefaultBridge; it does not call Initialize, which has to follow
 * before the bridge is used. Carrier login answers pass through MultiAnswerCallback to
 * MoblieCarrierHelper, which either completes the caller's callable or waits for the next answer.
 * The helper has no link to the bridge: it posts a close notification, and the observer set up in
 * AndroidBridge::Initialize turns that into QuitLoginPage.
 */
#include "UrlText.h"
#include "Account/Native/NativeBridge.h"

#include "Account/AccountLogger.h"
#include "Account/Models/AccountErrors.h"
#include "Account/Network/AccountRequests.h"
#include "Agreement/UI/AgreementLinkOpener.h"
#include "Format.h"
#include "Guid.h"
#include "ModuleRegister/IRegisterAgreementService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeAccountWrapper.h"
#include "NativeCallback.h"
#include "NativeClassFactory.h"
#include "NativePhoneAuth.h"
#include "NativePlatformKit/Android/AndroidBridgeCallable.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"

#include <atomic>
#include <mutex>

namespace zantrel {

namespace {

constexpr const char* kSdkVersion = "2.5.3";

template <class T>
void FailLater(const ResultCallable<T>& callable, const ServiceError& error) {
    // The closure holds its own copies of the callable and the error, because the caller's
    // arguments may be gone by the time it runs.
    MainThreadContext::Post([callable, error] { callable.InvokeFailure(error); });
}

void Post(const char* name) { NotificationCenter::Default().Post(std::string(name)); }

// A platform callback that takes answers until one completes the operation: the carrier kit
// reports its page events on the same callback before the outcome. Answers are handled on the
// main thread, in order; those after the completing one are ignored.
class MultiAnswerCallback final : public android::NativeCallback {
public:
    // Returns true when the answer completed the operation.
    using AnswerHandler = std::function<bool(const std::string& json)>;
    using FailureHandler = std::function<void(const ServiceError&)>;

    MultiAnswerCallback(AnswerHandler onAnswer, FailureHandler onFailure)
        : state_(std::make_shared<State>(std::move(onAnswer), std::move(onFailure))) {}

    void InvokeSuccessHandler(const std::string& json) override {
        // Captures the shared state rather than this, so an answer already posted can still be
        // handled after the platform has released the callback object.
        MainThreadContext::Post([state = state_, json] {
            if (state->done) return;
            try {
                // A false return leaves the operation open. With 600001 followed by 600000, the
                // first answer only reports the page and the second sets done.
                if (state->onAnswer(json)) state->done = true;
            } catch (const std::exception& e) {
                AccountLogger::Error(std::string("一键登录回调异常: ") + e.what());
                // A throw closes the operation too, so a handler that threw after invoking the
                // callable cannot invoke it a second time on a later answer.
                state->done = true;
            }
        });
    }
    void InvokeFailureHandler(std::int32_t code, const std::string& message) override {
        MainThreadContext::Post([state = state_, code, message] {
            if (state->done) return;
            // Set before the handler runs, so the operation stays closed even if onFailure throws.
            state->done = true;
            try {
                state->onFailure(ServiceError(code, message));
            } catch (const std::exception& e) {
                AccountLogger::Error(std::string("一键登录回调异常: ") + e.what());
            }
        });
    }

private:
    struct State {
        State(AnswerHandler a, FailureHandler f) : onAnswer(std::move(a)), onFailure(std::move(f)) {}
        AnswerHandler onAnswer;
        FailureHandler onFailure;
        bool done = false;  // main thread only
    };
    std::shared_ptr<State> state_;
};

bool IsCode(const std::string& code, const char* value) { return code == value; }

std::shared_ptr<NativeBridgeService>& BridgeSlot() {
    // Built on first use and returned by reference, so that Instance and SetInstance work on the
    // same slot. Both hold BridgeMutex while they touch it.
    static std::shared_ptr<NativeBridgeService> bridge;
    return bridge;
}
std::mutex& BridgeMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void IMoblieCarrierSdk::AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult> callable) {
    FailLater(callable, AccountSdkError(-1, "当前平台暂不支持功能"));
}

void INativeBridgeService::Authorize(const std::shared_ptr<ILoginOptions>& options, AuthorizeCallable callable) {
    // Null options become the Unknown provider instead of being dereferenced. The call then goes
    // to the virtual provider overload, which is how AndroidBridge receives logins made with
    // options.
    Authorize(options ? options->GetProvider() : AccountProviders::Unknown, std::move(callable));
}

void INativeBridgeService::TryOpenMiniGame(const IMiniGameConfig&) {
    AccountLogger::Warning("未实现小程序跳转接口，无法打开小程序。");
}

void INativeBridgeService::EnableAnalysis(const std::string&, const std::string&, const std::string&) {
    AccountLogger::Warning("未实现数据分析服务接口，无法启用数据分析功能。");
}

void INativeBridgeService::ReportAnalysisEvent(const std::string&, const std::string&) {
    AccountLogger::Warning("未实现数据分析服务接口，无法上报数据分析事件。");
}

bool MoblieCarrierHelper::HandleMoblieCarrierResult(const std::shared_ptr<MoblieCarrierAuthResult>& result,
                                                    const AuthorizeCallable& callable) {
    if (!result) {
        callable.InvokeFailure(AccountSdkError(-1, "原生授权一键登录返回结果为空"));
        return true;
    }
    using C = MoblieCarrierAuthResult::Code;
    // Each branch below either invokes the callable once and returns true, or leaves it untouched
    // and returns false. Keep the two in step: true without an invocation leaves the caller
    // waiting, and false after one lets a later answer invoke it again.
    const std::string& code = result->ResultCode;
    const std::string& message = result->ResultMsg;
    const std::string interaction = "一键登录交互行为事件，结果码：" + code + "，消息：" + message;
    if (IsCode(code, C::AuthSuccess)) {
        // Posted ahead of the result, so the request to close the page is out before the caller's
        // success code runs.
        Post("MoblieCarrier_CloseLoginPage");
        callable.InvokeSuccess(std::make_shared<ProviderAuthorize>(runtime::Json{{"token", result->Token}}));
        return true;
    }
    if (IsCode(code, C::ShowLoginPageSuccess)) {
        AccountLogger::Info(interaction);
        Post("MoblieCarrier_LoginPageEnter");
        return false;
    }
    if (IsCode(code, C::ShowLoginPageFail)) {
        AccountLogger::Warning("移动运营商登录，唤起授权页失败：" + message);
        Post("MoblieCarrier_CloseLoginPage");
        // A page that could not be shown is reported to the caller as a cancelled login; the kit's
        // own message goes only to the log.
        callable.InvokeFailure(AccountSdkError::ProviderAuthCancelled());
        return true;
    }
    if (IsCode(code, C::AuthFail)) {
        Post("MoblieCarrier_CloseLoginPage");
        callable.InvokeFailure(AccountSdkError(-1, message));
        return true;
    }
    if (IsCode(code, C::UICancelLoginPage) || IsCode(code, C::UICancelLoginPage2)) {
        AccountLogger::Info(interaction);
        Post("MoblieCarrier_CloseLoginPage");
        callable.InvokeFailure(AccountSdkError::ProviderAuthCancelled());
        return true;
    }
    if (IsCode(code, C::UIClickSwitchOtherLogin)) {
        AccountLogger::Info(interaction);
        Post("MoblieCarrier_CloseLoginPage");
        // Follows the close notification, so listeners hear of the switch after the page has been
        // told to go. The callable still ends as cancelled, since this login will give no token.
        Post("MoblieCarrier_SwitchOtherLogin");
        callable.InvokeFailure(AccountSdkError::ProviderAuthCancelled());
        return true;
    }
    // Taps on the page and its privacy prompt decide nothing, so they are logged and the callable
    // stays open for the real outcome.
    for (const char* logOnly :
         {C::UIClickLoginButton, C::UIClickPrivacyCheckbox, C::UIClickPrivacyText, C::UIClickLoginButtonWithShowAlert,
          C::UIClosePrivacyAlert, C::UIClickPrivacyAlertAgreeButton, C::UIClickPrivacyAlertContentText,
          C::UIClickLoginPageCloseButton}) {
        if (IsCode(code, logOnly)) {
            AccountLogger::Info(interaction);
            return false;
        }
    }
    if (IsCode(code, C::UILoginPageClosed)) {
        AccountLogger::Info("一键登录原生授权页已被关闭并销毁，结果码：" + code + "，消息：" + message);
        return false;
    }
    AccountLogger::Warning(
        runtime::Format("一键登录失败 code: {0} | {1} => 额外信息: {2}", code, message, result->ExtraData.dump()));
    Post("MoblieCarrier_CloseLoginPage");
    // The code is passed on as a number only if all of it is one. "600008" gives 600008; "600x"
    // stops after three of four characters and gives 0; an empty or overflowing code makes
    // std::stoi throw and also gives 0.
    std::int32_t number = 0;
    try {
        std::size_t used = 0;
        number = std::stoi(code, &used);
        if (used != code.size()) number = 0;
    } catch (const std::exception&) {
        number = 0;
    }
    callable.InvokeFailure(AccountSdkError(number, message));
    return true;
}

// ---- AndroidBridge ----

AndroidBridge::AndroidBridge() {
    auto& factory = android::NativeClassFactory::Instance();
    AndroidObject = factory.Create<android::NativeAccountWrapper>(android::NativeAccountWrapper::kClassName);
    // Instance catches this and falls back to DefaultBridge. The carrier kit created next may be
    // null, so code that uses PhoneAuthObject tests it first.
    if (!AndroidObject) throw std::runtime_error("NativeAccountWrapper is not available");
    PhoneAuthObject = factory.Create<android::NativePhoneAuth>(android::NativePhoneAuth::kClassName);
}

// The observers were registered with this as their owner, so one call drops them all before the
// address becomes invalid.
AndroidBridge::~AndroidBridge() { NotificationCenter::Default().RemoveObserverAll(this); }

void AndroidBridge::Initialize() {
    auto& center = NotificationCenter::Default();
    // Needs a bridge already owned by a shared_ptr, as Instance makes it; in the constructor
    // weak_from_this would still be empty. Holding it weakly keeps the notification center from
    // extending the bridge's life.
    std::weak_ptr<AndroidBridge> weak = weak_from_this();
    center.AddObserver<AppServerConfig>(
        this, NotificationSdkKeys::ServerConfigUpdated,
        std::function<void(std::shared_ptr<const AppServerConfig>)>(
            [weak](std::shared_ptr<const AppServerConfig> config) {
                if (auto self = weak.lock())
                    self->OnServerConfigUpdatedNotification(config ? *config : AppServerConfig{});
            }));
    // The receiving end of the close notifications posted by MoblieCarrierHelper. Without this
    // observer the login page would not be closed when a result arrives.
    center.AddObserver(this, std::string("MoblieCarrier_CloseLoginPage"), std::function<void()>([weak] {
                           if (auto self = weak.lock()) self->QuitLoginPage();
                       }));
    // Comes after both registrations, so a notification raised while the wrapper starts already
    // finds its observer.
    AndroidObject->Initialize();
}

void AndroidBridge::OnServerConfigUpdatedNotification(const AppServerConfig& config) {
    // Only the first configuration update counts, even one with an empty list; removing the
    // observer here keeps later updates from starting another pre-fetch. The close-page observer
    // stays.
    NotificationCenter::Default().RemoveObserver(this, NotificationSdkKeys::ServerConfigUpdated);
    if (config.AuthItems.empty()) {
        AccountLogger::Info("服务端配置授权列表为空，跳过一键登录预取号");
        return;
    }
    for (const auto& item : config.AuthItems) {
        if (item.Category == 13 && item.Enable) {
            AccountLogger::Info("一键登录开关已开启，开始预取号");
            // Nobody waits for this pre-fetch, so it gets a callable with no handlers.
            AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult>());
        }
    }
}

void AndroidBridge::AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult> callable) {
    AccountLogger::Info("执行一键登录原生页面预取号");
    if (!PhoneAuthObject) {
        AccountLogger::Warning("一键登录模块未集成，无法使用一键登录功能");
        FailLater(callable, AccountSdkError(-1, "一键登录模块未集成，无法使用一键登录功能"));
        return;
    }
    auto agreement = ModuleRegister::Service().Get<IRegisterAgreementService>(ServiceIdentifier::AgreementService);
    // All three keys are sent in every case; without an agreement service their values are empty
    // strings.
    runtime::Json urls = runtime::Json::object();
    urls["termsUrl"] = agreement ? agreement->GetTermsOfUseURL() : std::string();
    urls["privacyUrl"] = agreement ? agreement->GetPrivacyProtocolURL() : std::string();
    urls["childUrl"] = agreement ? agreement->GetChildProtocolURL() : std::string();
    // The pre-fetch's first result is its answer.
    auto proxy = std::make_shared<AndroidBridgeCallable<MoblieCarrierAuthResult>>(callable);
    try {
        PhoneAuthObject->AccelerateLoginPage(urls.dump(), proxy);
    } catch (const std::exception& e) {
        // An exception from the kit takes the same way as a reported failure, so the caller gets
        // an answer with code -1 and the exception's text.
        proxy->InvokeFailureHandler(-1, e.what());
    }
}

void AndroidBridge::QuitLoginPage() {
    AccountLogger::Info("执行关闭一键登录原生页面");
    // The close notification can arrive when no carrier kit was created, hence the test.
    if (PhoneAuthObject) PhoneAuthObject->QuitLoginPage();
}

void AndroidBridge::Authorize(AccountProviders provider, AuthorizeCallable callable) {
    std::shared_ptr<android::NativeCallback> proxy;
    // The carrier login needs a callback that accepts several answers, because page events come
    // before the outcome. The other providers use AndroidBridgeCallable and hand the whole JSON
    // answer to ProviderAuthorize.
    if (provider == AccountProviders::MoblieCarrier) {
        proxy = std::make_shared<MultiAnswerCallback>(
            [callable](const std::string& json) {
                runtime::Json answer;
                try {
                    answer = runtime::Json::parse(json);
                } catch (const std::exception&) {
                    callable.InvokeFailure(AccountSdkError(-1, "一键登录返回数据解析异常"));
                    // True although the login failed: the callable has had its answer, so the
                    // callback must close.
                    return true;
                }
                // An answer that parses but is not an object, such as a bare number or an array,
                // is handled like one without rawData.
                auto raw = answer.is_object() ? answer.find("rawData") : answer.end();
                if (!answer.is_object() || raw == answer.end()) {
                    callable.InvokeFailure(AccountSdkError(-1, "一键登录返回数据异常，缺少 rawData 字段"));
                    return true;
                }
                std::shared_ptr<MoblieCarrierAuthResult> result;
                try {
                    // rawData may be an object or a string containing JSON; both end as the same
                    // object. If it is anything else, from_json throws and the catch below reports
                    // a parse failure.
                    const runtime::Json parsed =
                        raw->is_string() ? runtime::Json::parse(raw->get<std::string>()) : *raw;
                    result = std::make_shared<MoblieCarrierAuthResult>(parsed.get<MoblieCarrierAuthResult>());
                } catch (const std::exception&) {
                    callable.InvokeFailure(AccountSdkError(-1, "一键登录返回数据解析异常"));
                    return true;
                }
                return MoblieCarrierHelper::HandleMoblieCarrierResult(result, callable);
            },
            [callable](const ServiceError& error) { callable.InvokeFailure(error); });
    } else {
        auto bridge = std::make_shared<AndroidBridgeCallable<runtime::Json>>();
        bridge->OnSuccessCallable = [callable](const runtime::Json& json) {
            callable.InvokeSuccess(std::make_shared<ProviderAuthorize>(json));
        };
        bridge->OnFailureCallable = [callable](const ServiceError& error) { callable.InvokeFailure(error); };
        proxy = bridge;
    }
    try {
        AndroidObject->Authorize(static_cast<std::int32_t>(provider), proxy);
    } catch (const std::exception& e) {
        // Goes through the proxy rather than straight to the callable. For the carrier login this
        // respects the done flag, so an exception thrown after a completed answer is ignored.
        proxy->InvokeFailureHandler(-1, e.what());
    }
}

void AndroidBridge::TryOpenMiniGame(const IMiniGameConfig& config) {
    auto option = config.LoginOptions();
    // The type of the login option decides which platform opens the game. Anything but WeChat is
    // logged and dropped, and the caller is not told.
    if (!IsOption<OptionWeChatLogin>(option)) {
        AccountLogger::Warning("未实现 " + config.Name() + " 相关小程序桥接实现，无法打开小程序。");
        return;
    }
    runtime::Json json = runtime::Json::object();
    json["miniGameOriginId"] = config.Identifier();
    json["environment"] = config.Environment();
    json["path"] = config.Path();
    AndroidObject->OpenWeChatMiniGame(json.dump());
}

void AndroidBridge::RegenerateGuestId() { AndroidObject->RegenerateGuestId(); }

void AndroidBridge::OpenConsumerService(const std::string& url) {
    // Checked before the address crosses to the native side. A rejected one leaves only a warning
    // in the log, as this method has no result to return.
    if (!runtime::IsWebUrl(url)) {
        AccountLogger::Warning("客服地址不是 http 或 https 地址，不打开");
        return;
    }
    AndroidObject->OpenConsumerService(url);
}

void AndroidBridge::Toast(const std::string& message) { AndroidObject->ShowToast(message); }

void AndroidBridge::EnableAnalysis(const std::string& accessKeyId, const std::string& accessKeySecret,
                                   const std::string& endPoint) {
    auto configuration = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    runtime::Json json = runtime::Json::object();
    json["accessKeyId"] = accessKeyId;
    json["accessKeySecret"] = accessKeySecret;
    json["endPoint"] = endPoint;
    // Empty when no configuration service is registered; the analytics start goes ahead all the
    // same.
    json["app_id"] = configuration ? configuration->AppID() : std::string();
    json["sdk_version"] = kSdkVersion;
    AndroidObject->EnableAnalysis(json.dump());
}

void AndroidBridge::ReportAnalysisEvent(const std::string& eventName, const std::string& jsonParams) {
    AndroidObject->ReportAnalysisEvent(eventName, jsonParams);
}

// ---- DefaultBridge ----

std::string DefaultBridge::GuestKey() const {
    // The key contains the app id and the service target, so apps or regions sharing a storage
    // keep separate guest ids. App id "42" gives "42-", the target's name and "_GuestId". Before
    // Initialize sets configuration_, the app id is empty and the target is Mainland.
    return runtime::Format(
        "{0}-{1}_GuestId", configuration_ ? configuration_->AppID() : std::string(),
        std::string(to_string(configuration_ ? configuration_->SdkServiceTarget() : ServiceTarget::Mainland)));
}

void DefaultBridge::Initialize() {
    auto& registry = ModuleRegister::Service();
    configuration_ = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    dataStorage_ = registry.Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    auto platform = registry.Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    // Has to come after configuration_ and dataStorage_ are set, because GuestKey reads the first
    // and the lookup uses the second. A stored id wins over the device identifier.
    guestId_ = dataStorage_ ? dataStorage_->Get<std::string>(GuestKey(), "") : std::string();
    // The device identifier is used but not stored, so it is read again at each start until
    // RegenerateGuestId saves an id.
    if (guestId_.empty() && platform) guestId_ = platform->DeivceUniqueIdentifier().value_or("");
}

void DefaultBridge::Authorize(const std::shared_ptr<ILoginOptions>& options, AuthorizeCallable callable) {
    if (IsOption<OptionGuestLogin>(options)) {
        // The answer is built before posting, so a RegenerateGuestId call made in between does not
        // change the id it carries.
        runtime::Json info = runtime::Json::object();
        info["guest_id"] = guestId_;
        info["channel"] = "pc";
        MainThreadContext::Post(
            [callable, info] { callable.InvokeSuccess(std::make_shared<ProviderAuthorize>(info)); });
        return;
    }
    FailLater(callable, AccountSdkError(-1, "当前平台暂不支持此登录"));
}

void DefaultBridge::Authorize(AccountProviders, AuthorizeCallable callable) {
    FailLater(callable, AccountSdkError(-1, "当前平台暂不支持此账号提供商"));
}

void DefaultBridge::RegenerateGuestId() {
    guestId_ = runtime::Guid::NewGuid().ToString('N');
    // Once saved, the new id is what Initialize finds next time. Without storage it lasts only as
    // long as this object.
    if (dataStorage_) dataStorage_->Set(GuestKey(), guestId_);
}

void DefaultBridge::OpenConsumerService(const std::string&) { AccountLogger::Error("当前平台不支持打开客服服务"); }

void DefaultBridge::Toast(const std::string& message) { AccountLogger::Info("Toast: " + message); }

// ---- NativeBridge ----

std::shared_ptr<NativeBridgeService> NativeBridge::Instance() {
    // Held during creation as well, so two threads asking first get the same bridge. The mutex is
    // not recursive: a bridge constructor must not call Instance.
    std::lock_guard lock(BridgeMutex());
    auto& slot = BridgeSlot();
    if (!slot) {
        if (android::NativeClassFactory::Instance().Has(android::NativeAccountWrapper::kClassName)) {
            try {
                slot = std::make_shared<AndroidBridge>();
            } catch (const std::exception& e) {
                AccountLogger::Error(std::string("账号原生桥创建失败: ") + e.what());
            }
        }
        // Tested again because creating the Android bridge may have thrown. The default bridge
        // then stays in the slot until SetInstance replaces it.
        if (!slot) slot = std::make_shared<DefaultBridge>();
    }
    return slot;
}

void NativeBridge::SetInstance(std::shared_ptr<NativeBridgeService> bridge) {
    std::lock_guard lock(BridgeMutex());
    // Callers that already hold the previous bridge keep using it, since each has its own
    // shared_ptr.
    BridgeSlot() = std::move(bridge);
}

// ---- CustomerService ----

void CustomerService::OpenContactUs(const std::function<void(bool)>& onFinishAction) {
    auto module = ModuleRegister::Service().Get<CustomerService>(kModuleIdentifier);
    bool opened = false;
    if (module) {
        AccountLogger::Info("通知打开联系客服界面");
        NotificationCenter::Default().Post(std::string("SDK.OpenContactUs.Message"));
        // True means that the module is registered and the notification was posted, not that a
        // page was seen to open.
        opened = true;
    } else {
        AccountLogger::Warning("未接入客服服务 SDK");
    }
    if (onFinishAction) onFinishAction(opened);
}

}  // namespace zantrel
