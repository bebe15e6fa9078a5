#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountModels.h"
#include "Account/Native/MoblieCarrierAuthResult.h"
#include "Account/Native/ProviderAuthorize.h"
#include "Account/Options/LoginOptions.h"
#include "Configuration/AppServerConfig.h"
#include "ModuleRegister/ITolvaModule.h"
#include "Network/ResultCallable.h"

#include <functional>
#include <memory>
#include <string>

namespace android {
class NativeAccountWrapper;
class NativePhoneAuth;
}  // namespace android

namespace zantrel {

class IRegisterConfiguration;
class IRegisterDataStorage;

using AuthorizeCallable = ResultCallable<std::shared_ptr<ProviderAuthorize>>;

// The carrier one-tap kit as the login flows reach it.
class IMoblieCarrierSdk {
public:
    virtual ~IMoblieCarrierSdk() = default;
    // Default: fails with (-1, "当前平台暂不支持功能").
    virtual void AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult> callable);
    virtual void QuitLoginPage() {}
};

// The account module's native side: authorisation, guest id, toasts, customer service, the
// SDK's analytics channel and mini games. Answers come on the main thread, never inside the
// call.
class INativeBridgeService {
public:
    virtual ~INativeBridgeService() = default;
    virtual void Initialize() = 0;
    virtual void Authorize(const std::shared_ptr<ILoginOptions>& options, AuthorizeCallable callable);
    virtual void Authorize(AccountProviders provider, AuthorizeCallable callable) = 0;
    virtual void TryOpenMiniGame(const IMiniGameConfig& config);
    virtual void RegenerateGuestId() = 0;
    virtual void OpenConsumerService(const std::string& url) = 0;
    virtual void Toast(const std::string& message) = 0;
    virtual void EnableAnalysis(const std::string& accessKeyId, const std::string& accessKeySecret,
                                const std::string& endPoint);
    virtual void ReportAnalysisEvent(const std::string& eventName, const std::string& jsonParams);
};

class NativeBridgeService : public INativeBridgeService, public IMoblieCarrierSdk {};

// Interprets the carrier kit's results. True when the result completed the callable (false for
// the page events that only log: the page stays open and a later result completes it).
class MoblieCarrierHelper {
public:
    static bool HandleMoblieCarrierResult(const std::shared_ptr<MoblieCarrierAuthResult>& result,
                                          const AuthorizeCallable& callable);
};

// The Android bridge over the platform's account wrapper (required) and carrier kit (optional).
class AndroidBridge final : public NativeBridgeService, public std::enable_shared_from_this<AndroidBridge> {
public:
    // Throws std::runtime_error when the account wrapper cannot be made.
    AndroidBridge();
    ~AndroidBridge() override;

    void Initialize() override;
    void Authorize(AccountProviders provider, AuthorizeCallable callable) override;
    using INativeBridgeService::Authorize;
    void TryOpenMiniGame(const IMiniGameConfig& config) override;
    void RegenerateGuestId() override;
    void OpenConsumerService(const std::string& url) override;
    void Toast(const std::string& message) override;
    void EnableAnalysis(const std::string& accessKeyId, const std::string& accessKeySecret,
                        const std::string& endPoint) override;
    void ReportAnalysisEvent(const std::string& eventName, const std::string& jsonParams) override;
    void AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult> callable) override;
    void QuitLoginPage() override;

    void OnServerConfigUpdatedNotification(const AppServerConfig& config);

    std::shared_ptr<android::NativeAccountWrapper> AndroidObject;
    std::shared_ptr<android::NativePhoneAuth> PhoneAuthObject;
};

// The bridge of platforms without the account wrapper: the guest login only.
class DefaultBridge final : public NativeBridgeService {
public:
    void Initialize() override;
    void Authorize(const std::shared_ptr<ILoginOptions>& options, AuthorizeCallable callable) override;
    void Authorize(AccountProviders provider, AuthorizeCallable callable) override;
    void RegenerateGuestId() override;
    // Logs "当前平台不支持打开客服服务" and returns.
    void OpenConsumerService(const std::string& url) override;
    void Toast(const std::string& message) override;

    const std::string& GuestId() const { return guestId_; }

private:
    std::string GuestKey() const;

    std::shared_ptr<IRegisterConfiguration> configuration_;
    std::shared_ptr<IRegisterDataStorage> dataStorage_;
    std::string guestId_;
};

// The process-wide bridge: the Android bridge when the platform has the account wrapper, else
// the default bridge.
class NativeBridge {
public:
    static std::shared_ptr<NativeBridgeService> Instance();
    // Puts in a bridge (tests); none makes the next Instance() choose again.
    static void SetInstance(std::shared_ptr<NativeBridgeService> bridge);
};

// The customer-service hand-off: a module registered under "SDK.TolvaCustomerService".
class CustomerService : public ITolvaModule {
public:
    static constexpr const char* kModuleIdentifier = "SDK.TolvaCustomerService";
    std::string Identifier() const override { return kModuleIdentifier; }
    std::int32_t Level() const override { return 0; }
    void Setup() override {}
    static void OpenContactUs(const std::function<void(bool)>& onFinishAction);
};

}  // namespace zantrel
