/*
 * Runs the compliance check and reports its outcome through two callbacks of the game. Init
 * registers one observer whose actions forward to this agent's methods; StarCompliance stores the
 * callbacks and starts the check. A passing result runs the success callback, while the play-time
 * confirmation and the account switch run the other. The remaining events are only logged.
 */
#include "TolvaComplianceAgent.h"
#include "Format.h"

#include <memory>
#include <string>

#include "Debug.h"
#include "TolvaCompliance.h"

namespace zantrel {

namespace {

std::unique_ptr<TolvaComplianceAgent>& Slot() {
    static std::unique_ptr<TolvaComplianceAgent> instance;
    return instance;
}

}  // namespace

TolvaComplianceAgent& TolvaComplianceAgent::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new TolvaComplianceAgent());
    return *slot;
}

void TolvaComplianceAgent::ResetForTests() {
    // The observer's actions hold a raw pointer to the agent, so it is unregistered before the
    // agent is destroyed. It is null until Init has run.
    if (Slot() && Slot()->observer_) TolvaCompliance::RemoveObserver(Slot()->observer_);
    Slot().reset();
}

void TolvaComplianceAgent::Init() {
    if (isInitialized_) {
        engine::Debug::LogWarning("请勿重复初始化 TolvaComplianceAgent");
        return;
    }
    isInitialized_ = true;
    observer_ = std::make_shared<AntiAddictionObserver>();
    // The agent is a process-long singleton; tests replace it only after removing this observer.
    observer_->OnRealnameCerResultAction = [this](std::shared_ptr<RealnameCerResult> result,
                                                  std::shared_ptr<TComplianceError> error) {
        // The two checks are independent: a call carrying both a result and an error reports both,
        // the result first.
        if (result) OnRealnameCerResult(to_string(result->NppaStatus()), result->IsAdult, result->RemainTime);
        if (error) OnRealnameCerError(error->Code(), error->Message());
    };
    observer_->OnRetryRealnameAuthAction = [this] { OnRetryRealnameAuth(); };
    observer_->OnNotDuringGameTimeAction = [this] { OnNotDuringGameTime(); };
    observer_->OnNotDuringGameTimeConfirmAction = [this] { OnNotDuringGameTimeConfirm(); };
    observer_->OnSwitchOtherAction = [this] { OnSwitchOther(); };
    // Registered only after its actions are set, so no event can reach a half-filled observer.
    TolvaCompliance::AddObserver(observer_);
}

void TolvaComplianceAgent::StarCompliance(std::function<void()> onSuccess, std::function<void()> onConfirm) {
    if (!isInitialized_) {
        engine::Debug::LogError("请先调用 TolvaComplianceAgent.Instance.Init() 初始化");
        return;
    }
    // Stored before the check starts, so an answer that arrives during the call below finds them.
    // A later call replaces both, and they are not cleared after running, so a repeated event runs
    // them again.
    onComplianceSuccess_ = std::move(onSuccess);
    onComplianceCallback_ = std::move(onConfirm);
    TolvaCompliance::ExecuteAntiAddiction();
}

void TolvaComplianceAgent::Run(const std::function<void()>& action) {
    if (action) action();
}

void TolvaComplianceAgent::OnRealnameCerResult(std::string_view nppaStatus, bool isAdult, int64_t remainTime) {
    engine::Debug::Log(
        runtime::Format("[TolvaComplianceAgent] OnRealnameCerResultAction. result.NppaStatus:{0}, result.IsAdult: {1}, "
                        "result.RemainTime: {2}",
                        nppaStatus, isAdult ? "True" : "False", remainTime));
    // An adult passes even with remainTime 0; a minor passes with 60 but not with 0. When the test
    // fails nothing runs here, and the game hears only from a later event.
    if (isAdult || remainTime > 0) Run(onComplianceSuccess_);
}

// Neither callback runs on an error, so the game gets no signal from here.
void TolvaComplianceAgent::OnRealnameCerError(int32_t code, std::string_view message) {
    engine::Debug::LogError(runtime::Format(
        "[TolvaComplianceAgent] OnRetryRealnameAuthAction. error.Code: {0}, error.Message: {1}", code, message));
}

void TolvaComplianceAgent::OnRetryRealnameAuth() {
    engine::Debug::Log("[TolvaComplianceAgent] OnRetryRealnameAuthAction");
}

void TolvaComplianceAgent::OnNotDuringGameTime() {
    engine::Debug::Log("[TolvaComplianceAgent] OnNotDuringGameTimeAction");
}

void TolvaComplianceAgent::OnNotDuringGameTimeConfirm() {
    engine::Debug::Log("[TolvaComplianceAgent] OnNotDuringGameTimeConfirmAction");
    Run(onComplianceCallback_);
}

// Shares the callback with the play-time confirmation, so the game cannot tell from it which of
// the two happened.
void TolvaComplianceAgent::OnSwitchOther() {
    engine::Debug::Log("[TolvaComplianceAgent] OnSwitchOtherAction");
    Run(onComplianceCallback_);
}

}  // namespace zantrel
