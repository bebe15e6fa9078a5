#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zantrel {

class AntiAddictionObserver;

// Lets the game code start the real-name and play-time control of the compliance module and
// learn whether the player may play now (onSuccess) or has confirmed a compliance notice or
// chosen to switch account (onConfirm). Init registers one observer with the compliance module
// whose actions call the On... reactions below. Main thread only.
class TolvaComplianceAgent {
public:
    static TolvaComplianceAgent& Instance();

    // Once; a repeated call warns "请勿重复初始化 TolvaComplianceAgent".
    void Init();
    // Before Init: the error "请先调用 TolvaComplianceAgent.Instance.Init() 初始化" and nothing
    // starts. Otherwise keeps both actions (replacing earlier ones) and starts the compliance
    // module's anti-addiction check.
    void StarCompliance(std::function<void()> onSuccess, std::function<void()> onConfirm);

    // The observer's reactions. A real-name result lets the player play when adult, or when a
    // minor with play time left; the real-name status is only logged.
    void OnRealnameCerResult(std::string_view nppaStatus, bool isAdult, int64_t remainTime);
    void OnRealnameCerError(int32_t code, std::string_view message);
    void OnRetryRealnameAuth();
    void OnNotDuringGameTime();
    void OnNotDuringGameTimeConfirm();
    void OnSwitchOther();

    bool isInitialized() const { return isInitialized_; }

    // A fresh agent (tests); its observer leaves the compliance module.
    static void ResetForTests();

private:
    TolvaComplianceAgent() = default;
    static void Run(const std::function<void()>& action);

    bool isInitialized_ = false;
    std::shared_ptr<AntiAddictionObserver> observer_;
    std::function<void()> onComplianceSuccess_;
    std::function<void()> onComplianceCallback_;
};

}  // namespace zantrel
