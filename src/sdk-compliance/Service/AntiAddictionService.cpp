/*
 * Applies the play-time rules to the logged-in account according to its real-name status. CerModel
 * holds that status, taken from the account's extra data or a server answer, and a start check
 * turns it into observer calls, a countdown, a repeating server query or the real-name view. One
 * route shows the module's own view and notices, the other leaves the UI to the game; the start
 * check called last decides which one the heartbeat follows. Setup subscribes the service and
 * Detach must undo that before the last owner lets go. Timer and network callbacks that need the
 * service hold it weakly.
 */
#include "Service/AntiAddictionService.h"

#include "ComplianceLogger.h"
#include "Format.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Network/ComplianceRequests.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"
#include "Object.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "Agreement/UI/DialogSupport.h"
#include "UI/SDKUIComplianceView.h"

#include <algorithm>

namespace zantrel {

namespace {

constexpr const char* kCerFinishedContent =
    "尊敬的用户，根据国家最新发布的游戏防沉迷规定，不满 18 岁的未成年人仅能在周五、周六、周日和法定节假日 20 时至 21  "
    "时登录游戏。为了您的身心健康，请合理安排时间。";
constexpr const char* kPlayTimeOverContent = "您好，防沉迷时间已到，该账号将退出游戏。请您注意休息。";
constexpr const char* kWarningContent = "未成年可游玩时间剩余{0}分钟，请合理安排时间，注意休息～";
constexpr const char* kOk = "我知道了";
constexpr const char* kExitGame = "退出游戏";

}  // namespace

std::shared_ptr<engine::GameObject> AntiAddictionService::LoadTemplateView() {
    SDKUIComplianceView::RegisterTypes();
    auto tpl = engine::Resources::Load<engine::Template>(kTemplatePath);
    // Null when the template cannot be loaded; Prepare reports that and leaves the view unloaded.
    return tpl ? engine::Template::Instantiate(tpl) : nullptr;
}

AntiAddictionService::AntiAddictionService() : viewLoader(&AntiAddictionService::LoadTemplateView) {}

// The last owner may let go during the program's exit, after the notification center is gone:
// only Detach touches it.
AntiAddictionService::~AntiAddictionService() {
    // The account service is held weakly: if it went first, there is nothing left to unsubscribe
    // from.
    if (auto account = account_.lock()) {
        account->OnLoginEvent().Remove(loginToken_);
        account->OnLogoutEvent().Remove(logoutToken_);
    }
}

// Needed before destruction once Setup has run, because the initialization handler captures a bare
// this and the destructor does not remove it.
void AntiAddictionService::Detach() {
    NotificationCenter::Default().RemoveObserverAll(this);
    if (auto account = account_.lock()) {
        account->OnLoginEvent().Remove(loginToken_);
        account->OnLogoutEvent().Remove(logoutToken_);
    }
    account_.reset();
    if (Heartbeat) Heartbeat->StopHeartbeat();
}

std::string AntiAddictionService::Identifier() const { return ServiceIdentifier::ComplianceService; }

void AntiAddictionService::Setup() {
    NotificationCenter::Default().AddObserver(this, NotificationSdkKeys::Initialize,
                                              std::function<void()>([this] { OnAllSdkInitHandler(); }));
    EnsureHeartbeat();
    ComplianceLogger::Info("合规模块初始化成功");
}

void AntiAddictionService::EnsureHeartbeat() {
    // Replaces a heartbeat whose object was destroyed. A new component is idle and has no action,
    // so both start checks assign the action after this call.
    if (!Heartbeat || !engine::IsAlive(Heartbeat->gameObject())) Heartbeat = AntiAddictionHeartbeat::Create();
}

void AntiAddictionService::OnAllSdkInitHandler() {
    auto account = AccountService();
    // If the notification comes again with the same account service, returning here keeps the
    // login and logout handlers from being added twice.
    if (!account || account_.lock() == account) return;
    account_ = account;
    loginToken_ = account->OnLoginEvent().Add([this] { OnAccountLoginHandler(); });
    logoutToken_ = account->OnLogoutEvent().Add([this] { OnAccountLogoutHandler(); });
}

std::shared_ptr<RealnameCerResult> AntiAddictionService::ReadExtraData(const IRegisterAccountService& account) const {
    try {
        auto model = std::make_shared<RealnameCerResult>();
        // Throws when the extra data is not an object or a member has the wrong type.
        // {"nppa_status": 1, "remain_time": 600} parses as a certified minor with 600 seconds
        // left, because a missing "adult" stays false.
        from_json(account.ExtraData(), *model);
        return model;
    } catch (const std::exception& e) {
        ComplianceLogger::Error(runtime::Format("登录解析实名模型出错 -> {0}", e.what()));
        return nullptr;
    }
}

void AntiAddictionService::OnAccountLoginHandler() {
    auto account = AccountService();
    if (!account) return;
    // A failed parse leaves CerModel as it was, and the start check then tries the extra data
    // again if there is no model.
    if (auto model = ReadExtraData(*account)) CerModel = model;
}

void AntiAddictionService::OnAccountLogoutHandler() {
    // Dropped so that the next start check reads the new account's data instead of reusing this
    // account's status.
    CerModel.reset();
    PService.ResetComplianceWarning();
    PService.StopTimer();
    // Without an account the status query has no token to ask with: it stops too.
    if (Heartbeat) Heartbeat->StopHeartbeat();
}

// False also covers an unknown status, so it does not prove that the user is a minor.
bool AntiAddictionService::IsAdults() const { return CerModel && CerModel->IsAdult; }

bool AntiAddictionService::OpenAlert(const std::string& title, const std::string& content, const std::string& okBtnText,
                                     std::function<void()> onBtnClickAction) {
    return PService.OpenAlert(title, content, okBtnText, std::move(onBtnClickAction));
}

std::shared_ptr<IRegisterNetwork> AntiAddictionService::Network() const {
    // Looked up on each use instead of being stored; callers must handle null.
    return ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
}

std::shared_ptr<IRegisterAccountService> AntiAddictionService::AccountService() const {
    return ModuleRegister::Service().Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
}

// ---- observers

void AntiAddictionService::AddObserver(const std::shared_ptr<AntiAddictionObserver>& observer) {
    // Null is ignored, and so is an observer already in the list, so each one hears an event once.
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end()) return;
    _observers.push_back(observer);
}

void AntiAddictionService::RemoveObserver(const std::shared_ptr<AntiAddictionObserver>& observer) {
    std::erase(_observers, observer);
}

void AntiAddictionService::RemoveAllObserver() { _observers.clear(); }

template <class F>
void AntiAddictionService::Each(F&& call) {
    // A copy: an observer may add or remove observers while it is called.
    const auto observers = _observers;
    // The copied list also owns the observers: one removed during the round stays alive and still
    // receives this event.
    for (const auto& observer : observers) call(*observer);
}

// A failure is a null result with an error, a success is a result with a null error. Unlike the
// result, the error object is shared by all observers.
void AntiAddictionService::PostCerModelResult(const std::shared_ptr<RealnameCerResult>& result,
                                              std::shared_ptr<TComplianceError> error) {
    // Each observer gets its own copy, so none can change the module's model or another's.
    Each([&](AntiAddictionObserver& o) {
        if (o.OnRealnameCerResultAction) o.OnRealnameCerResultAction(result ? result->Clone() : nullptr, error);
    });
}
void AntiAddictionService::PostNotDuringGameTime() {
    Each([](AntiAddictionObserver& o) {
        if (o.OnNotDuringGameTimeAction) o.OnNotDuringGameTimeAction();
    });
}
void AntiAddictionService::PostNotDuringGameTimeConfirm() {
    Each([](AntiAddictionObserver& o) {
        if (o.OnNotDuringGameTimeConfirmAction) o.OnNotDuringGameTimeConfirmAction();
    });
}
void AntiAddictionService::PostRetryRealnameAuth() {
    Each([](AntiAddictionObserver& o) {
        if (o.OnRetryRealnameAuthAction) o.OnRetryRealnameAuthAction();
    });
}
void AntiAddictionService::PostSwitchOther() {
    Each([](AntiAddictionObserver& o) {
        if (o.OnSwitchOtherAction) o.OnSwitchOtherAction();
    });
}

// ---- start checks

bool AntiAddictionService::LoggedIn(std::shared_ptr<IRegisterAccountService>& account) {
    // Fills the caller's pointer and, without a logged-in profile, tells the observers itself, so
    // a caller only has to return.
    account = AccountService();
    if (account && account->Profile()) return true;
    PostCerModelResult(nullptr, std::make_shared<TComplianceError>(-1, kNotLoggedInMessage));
    return false;
}

// Used by the route with the module's own notices: the end of the countdown and the time-left
// warning both open an alert. Calling it during a countdown replaces the time and both handlers.
void AntiAddictionService::StartMinorCountdown(std::int32_t seconds) {
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    PService.StartupTimer(
        seconds,
        [weak] {
            if (auto self = weak.lock()) self->OnPlayTimeFinished();
        },
        [weak](std::int32_t left) {
            if (auto self = weak.lock()) self->OnPlayTimeWarning(left);
        });
}

void AntiAddictionService::StartCheckAntiAddiction() {
    std::shared_ptr<IRegisterAccountService> account;
    if (!LoggedIn(account)) return;
    // The status comes from the stored model, else from the extra data, else from a default model.
    // The default's raw status 3 reads as Failed, so an account of unknown status is sent to the
    // real-name view.
    if (!CerModel) CerModel = ReadExtraData(*account);
    if (!CerModel) CerModel = std::make_shared<RealnameCerResult>();
    EnsureHeartbeat();
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    // Assigned on every start, because StartChildProtectionRules puts its own query in the same
    // slot.
    Heartbeat->OnCheckHeartbeatAction = [weak] {
        if (auto self = weak.lock()) self->OnCheckHeartbeat();
    };
    // A local reference keeps the model alive if an observer logs out during a post and CerModel
    // is reset.
    const auto model = CerModel;
    switch (model->NppaStatus()) {
        case RealnameCerType::Waiting:
            // The certification is still pending, so the heartbeat keeps asking the server while
            // the game is already given the Waiting result.
            Heartbeat->StartHeartbeat();
            PostCerModelResult(model, nullptr);
            return;
        case RealnameCerType::Failed:
            OpenUI();
            return;
        case RealnameCerType::Success:
            // An adult is only reported, with no countdown or heartbeat started. A minor with 1800
            // seconds gets a countdown of 1800, the heartbeat and a result; one with 0 gets the
            // time-over notice and no result post.
            if (model->IsAdult) {
                PostCerModelResult(model, nullptr);
            } else if (model->RemainTime <= 0) {
                OnCerPlayTimeFinished();
            } else {
                // The countdown and heartbeat start before the observers are told, so an observer
                // that logs out in its callback really stops them.
                StartMinorCountdown(model->RemainTime);
                Heartbeat->StartHeartbeat();
                PostCerModelResult(model, nullptr);
            }
            return;
    }
}

// The counterpart of StartMinorCountdown for games with their own UI: the end of the time is only
// posted to the observers, and the warning is only logged. No alert opens on this path.
void AntiAddictionService::StartMinorCountdownFromAPI(std::int32_t seconds) {
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    PService.StartupTimer(
        seconds,
        [weak] {
            if (auto self = weak.lock()) {
                if (self->Heartbeat) self->Heartbeat->StopHeartbeat();
                self->PostNotDuringGameTime();
            }
        },
        [](std::int32_t left) { ComplianceLogger::Warning(runtime::Format("当前用户剩余 {0} 秒可游玩时间", left)); });
}

void AntiAddictionService::StartChildProtectionRules() {
    std::shared_ptr<IRegisterAccountService> account;
    if (!LoggedIn(account)) return;
    if (!CerModel) CerModel = ReadExtraData(*account);
    if (!CerModel) CerModel = std::make_shared<RealnameCerResult>();
    EnsureHeartbeat();
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    Heartbeat->OnCheckHeartbeatAction = [weak] {
        if (auto self = weak.lock()) self->OnCheckHeartbeatFromAPI();
    };
    const auto model = CerModel;
    // An adult or Failed status passes both branches: nothing is started or posted, and the game
    // can fetch the status through InnerApi.
    if (model->NppaStatus() == RealnameCerType::Success && !model->IsAdult) {
        if (model->RemainTime <= 0) {
            // Returns before the countdown and heartbeat, since there is no play time left to
            // measure.
            PostNotDuringGameTime();
            return;
        }
        StartMinorCountdownFromAPI(model->RemainTime);
        Heartbeat->StartHeartbeat();
    } else if (model->NppaStatus() == RealnameCerType::Waiting) {
        Heartbeat->StartHeartbeat();
    }
}

// ---- status queries

void AntiAddictionService::OnCheckHeartbeat() { CheckHeartbeat(false); }

void AntiAddictionService::OnCheckHeartbeatFromAPI() { CheckHeartbeat(true); }

// The game-driven query (fromApi) counts down through its own path and does not open the view on a
// failed status; its error line carries "<API>".
void AntiAddictionService::CheckHeartbeat(bool fromApi) {
    auto network = Network();
    // Without a network module this tick is skipped and the heartbeat keeps running.
    if (!network) return;
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    network->Send(
        std::make_shared<PostAntiHeartbeatRequest>(),
        ResultCallable<RealnameCerResult>(
            [weak, fromApi](const RealnameCerResult& answer) {
                auto self = weak.lock();
                if (!self) return;
                switch (answer.NppaStatus()) {
                    // Still pending: the stored model stays as it is and the next tick asks again.
                    case RealnameCerType::Waiting:
                        return;
                    case RealnameCerType::Success:
                        self->CerModel = answer.Clone();
                        if (answer.IsAdult) {
                            // An adult needs neither further queries nor a limit, so both are
                            // stopped. Observers get no new result here.
                            if (self->Heartbeat) self->Heartbeat->StopHeartbeat();
                            self->PService.StopTimer();
                        } else if (fromApi) {
                            self->StartMinorCountdownFromAPI(answer.RemainTime);
                        } else {
                            // Each Success answer for a minor restarts the countdown with the
                            // server's figure, so the local timer keeps following the server. If
                            // 1200 seconds are left locally and the answer says 900, it continues
                            // from 900.
                            self->StartMinorCountdown(answer.RemainTime);
                        }
                        return;
                    case RealnameCerType::Failed:
                        // The heartbeat, timer and model are cleared before the observers are
                        // told. A start check made from an observer's callback would otherwise be
                        // undone by these lines.
                        if (self->Heartbeat) self->Heartbeat->StopHeartbeat();
                        self->PService.StopTimer();
                        self->CerModel.reset();
                        self->PostRetryRealnameAuth();
                        if (!fromApi) self->OpenUI();
                        return;
                }
            },
            [fromApi](const ServiceError& error) {
                // A failed query is only logged: the model, the countdown and the heartbeat stay
                // as they are, and a later tick tries again.
                ComplianceLogger::Error(std::string(fromApi ? "<API>" : "") + "心跳请求失败 - " + error.Message());
            }));
}

// ---- notices

void AntiAddictionService::OnCerPlayTimeFinished() {
    ComplianceLogger::Info("实名认证完成，但已无可游玩时间");
    // Observers hear of the end twice: here at once, and again through the confirm action when the
    // user presses the notice's button.
    PostNotDuringGameTime();
    if (Heartbeat) Heartbeat->StopHeartbeat();
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    PService.OpenAlert(kAlertTitle, kCerFinishedContent, kOk, [weak] {
        ComplianceLogger::Info("不可游玩弹窗点击回调");
        if (auto self = weak.lock()) self->PostNotDuringGameTimeConfirm();
    });
}

// Runs when a countdown started by StartMinorCountdown reaches its end, with the same order of
// steps as OnCerPlayTimeFinished. The button is labelled as leaving the game but only posts the
// confirmation, so the exit itself is up to the observers.
void AntiAddictionService::OnPlayTimeFinished() {
    ComplianceLogger::Info("可游玩时间结束");
    PostNotDuringGameTime();
    if (Heartbeat) Heartbeat->StopHeartbeat();
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    PService.OpenAlert(kAlertTitle, kPlayTimeOverContent, kExitGame, [weak] {
        ComplianceLogger::Info("不可游玩弹窗点击回调");
        if (auto self = weak.lock()) self->PostNotDuringGameTimeConfirm();
    });
}

void AntiAddictionService::OnPlayTimeWarning(std::int32_t seconds) {
    ComplianceLogger::Info(runtime::Format("剩余 {0}s 游玩时间", seconds));
    // Whole minutes, rounded down: 300 seconds show as 5, 119 as 1 and anything under 60 as 0.
    const std::int32_t minutes = seconds / 60;
    PService.OpenAlert(kAlertTitle, runtime::Format(kWarningContent, minutes), kOk,
                       [minutes] { ComplianceLogger::Info(runtime::Format("{0} 分钟警告弹窗点击回调", minutes)); });
}

// ---- real-name view

void AntiAddictionService::Prepare() {
    // A view destroyed from outside (a scene load) does not block the next one.
    if (IsLoaded && !engine::IsAlive(_view.lock())) IsLoaded = false;
    // A view that is still alive is reused, so repeated OpenUI calls do not stack a second one.
    if (IsLoaded) return;
    // An empty loader is treated like a failed load: it is logged and IsLoaded stays false, so the
    // next OpenUI tries again.
    auto view = viewLoader ? viewLoader() : nullptr;
    if (!view) {
        ComplianceLogger::Error(std::string("实名认证页面加载失败 - ") + kTemplatePath);
        return;
    }
    view->setName(kViewName);
    // Only a weak reference is kept, which is why the aliveness test above is needed beside the
    // IsLoaded flag.
    _view = view;
    IsLoaded = true;
}

void AntiAddictionService::OpenUI() {
    Prepare();
    auto view = _view.lock();
    auto component = view ? view->GetComponent<SDKUIComplianceView>() : nullptr;
    // Set on every call, also for a reused view, so its input reaches this service. After a failed
    // load there is no component and nothing happens. shared_from_this requires the service to be
    // owned by a shared_ptr.
    if (component) component->RealnameAuthImpl = std::static_pointer_cast<IRealnameAuthentication>(shared_from_this());
}

void AntiAddictionService::CloseUI() {
    if (!IsLoaded) return;
    // The view may already have been destroyed from outside; then only the bookkeeping below is
    // reset.
    if (auto view = _view.lock(); engine::IsAlive(view)) {
        // Closing runs inside the view's own click: its event system moves out first.
        DialogSupport::ReleaseEventSystems(*view);
        view->SetActive(false);
        engine::Object::Destroy(view);
    }
    _view.reset();
    IsLoaded = false;
}

// Sends the entered data and returns the outcome to the caller's callable alone; observers are not
// told here but in OnSuccessAuth.
void AntiAddictionService::CommitInfoAuth(const std::string& name, const std::string& idNumber,
                                          ResultCallable<RealnameCerResult> callable) {
    auto network = Network();
    if (!network) {
        callable.InvokeFailure(ServiceError(-1, "网络模块不可用"));
        return;
    }
    std::weak_ptr<AntiAddictionService> weak = weak_from_this();
    // Saved first, because the next assignment overwrites the handler that the wrapper still has
    // to call.
    auto success = callable.OnSuccessCallable;
    callable.OnSuccessCallable = [weak, success](const RealnameCerResult& result) {
        // The model is stored before the caller's handler runs, so an OnSuccessAuth call from that
        // handler finds the new status. The handler runs even when the service is gone.
        if (auto self = weak.lock()) self->CerModel = result.Clone();
        if (success) success(result);
    };
    network->Send(std::make_shared<PostRealnameCerRequest>(name, idNumber), std::move(callable));
}

void AntiAddictionService::OnSuccessAuth() {
    CloseUI();
    // With no stored answer there is nothing to apply, so the call only closes the view.
    if (!CerModel) return;
    const auto model = CerModel;
    EnsureHeartbeat();
    // The adult flag is tested before the status, so an adult result is reported without starting
    // a countdown or query.
    if (model->IsAdult) {
        PostCerModelResult(model, nullptr);
    } else if (model->NppaStatus() == RealnameCerType::Waiting) {
        Heartbeat->StartHeartbeat();
        // The game goes on as after the start check's Waiting.
        PostCerModelResult(model, nullptr);
    } else if (model->RemainTime <= 0) {
        OnCerPlayTimeFinished();
    } else {
        // As in the start check, the limits are running before any observer hears the result.
        StartMinorCountdown(model->RemainTime);
        Heartbeat->StartHeartbeat();
        PostCerModelResult(model, nullptr);
    }
}

void AntiAddictionService::SwitchOtherAccount() {
    // The view is closed before the observers are called, so it is no longer loaded when they
    // react. Changing the account is left to them.
    CloseUI();
    PostSwitchOther();
}

}  // namespace zantrel
