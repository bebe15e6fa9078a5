#pragma once

#include "Event.h"
#include "ModuleRegister/IRegisterCompliance.h"
#include "ModuleRegister/ITolvaModule.h"
#include "Models/ComplianceModels.h"
#include "Platform/PlatformService.h"
#include "Service/AntiAddictionHeartbeat.h"
#include "Service/IRealnameAuthentication.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace zantrel {

class IRegisterAccountService;
class IRegisterNetwork;

// The compliance module: the account's real-name status, the start check, the play-time countdown
// with its notices, the status query every 120 s and the real-name view. Main thread; request
// answers arrive where the pipeline delivers them (the main thread).
class AntiAddictionService final : public ITolvaModule,
                                   public IRegisterCompliance,
                                   public IRealnameAuthentication,
                                   public std::enable_shared_from_this<AntiAddictionService> {
public:
    static constexpr const char* kTemplatePath = "Compliance/ComplianceUI";
    static constexpr const char* kViewName = "RealnameAuthView";
    static constexpr const char* kAlertTitle = "健康系统提示";
    static constexpr const char* kNotLoggedInMessage = "当前未登录账号，无法执行此功能";

    // Loads the real-name view's object; the default instantiates kTemplatePath.
    using ViewLoader = std::function<std::shared_ptr<engine::GameObject>()>;

    AntiAddictionService();
    ~AntiAddictionService() override;
    // Instantiates kTemplatePath (none, after the error line, when it does not load).
    static std::shared_ptr<engine::GameObject> LoadTemplateView();
    // Stops listening to the notification center and the account module (before a replacement).
    void Detach();

    // ITolvaModule
    std::string Identifier() const override;
    std::int32_t Level() const override { return 0; }
    void Setup() override;

    // IRegisterCompliance
    bool IsAdults() const override;
    bool OpenAlert(const std::string& title, const std::string& content, const std::string& okBtnText,
                   std::function<void()> onBtnClickAction) override;

    // IRealnameAuthentication
    void CommitInfoAuth(const std::string& name, const std::string& idNumber,
                        ResultCallable<RealnameCerResult> callable) override;
    void SwitchOtherAccount() override;
    void OnSuccessAuth() override;

    void Prepare();
    void OpenUI();
    void CloseUI();

    void AddObserver(const std::shared_ptr<AntiAddictionObserver>& observer);
    void RemoveObserver(const std::shared_ptr<AntiAddictionObserver>& observer);
    void RemoveAllObserver();

    void PostCerModelResult(const std::shared_ptr<RealnameCerResult>& result, std::shared_ptr<TComplianceError> error);
    void PostNotDuringGameTime();
    void PostNotDuringGameTimeConfirm();
    void PostRetryRealnameAuth();
    void PostSwitchOther();

    std::shared_ptr<RealnameCerResult> GetCerModel() const { return CerModel; }
    void UpdateCerModel(std::shared_ptr<RealnameCerResult> model) { CerModel = std::move(model); }

    void StartCheckAntiAddiction();
    void StartChildProtectionRules();
    void OnCheckHeartbeat();
    void OnCheckHeartbeatFromAPI();

    void OnCerPlayTimeFinished();
    void OnPlayTimeFinished();
    void OnPlayTimeWarning(std::int32_t seconds);

    std::shared_ptr<IRegisterNetwork> Network() const;
    std::shared_ptr<IRegisterAccountService> AccountService() const;

    PlatformService PService;
    bool IsLoaded = false;
    std::weak_ptr<engine::GameObject> _view;
    std::shared_ptr<RealnameCerResult> CerModel;
    std::shared_ptr<AntiAddictionHeartbeat> Heartbeat;
    ViewLoader viewLoader;

private:
    void OnAllSdkInitHandler();
    void OnAccountLoginHandler();
    void OnAccountLogoutHandler();
    // The account's extra data as the model; none (after the error line) when it does not read.
    std::shared_ptr<RealnameCerResult> ReadExtraData(const IRegisterAccountService& account) const;
    bool LoggedIn(std::shared_ptr<IRegisterAccountService>& account);
    void StartMinorCountdown(std::int32_t seconds);
    void StartMinorCountdownFromAPI(std::int32_t seconds);
    void CheckHeartbeat(bool fromApi);
    void EnsureHeartbeat();
    template <class F>
    void Each(F&& call);

    std::vector<std::shared_ptr<AntiAddictionObserver>> _observers;
    std::weak_ptr<IRegisterAccountService> account_;
    runtime::Event<>::Token loginToken_ = 0, logoutToken_ = 0;
};

}  // namespace zantrel
