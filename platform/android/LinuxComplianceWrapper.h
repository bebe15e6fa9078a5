#pragma once

#include "NativeComplianceWrapper.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace android {

// NativeComplianceWrapper on this machine. The countdown runs on the wrapper's own thread, one
// second of real time per step (or, with manualTime, one step per second handed to Advance): the
// warning kTimeLeft goes out once when 300 s and once when 60 s are left (a countdown set below a
// threshold warns at its first step), kTimeUp at zero, after which the countdown stops. Reset gives
// the warnings again. A dialog prints "[native] compliance dialog: <title> | <content> | [<button>]"
// and stays open until its button is pressed (PressButton, or at once when PressButtons is on for
// the process: a headless run's player), which posts kOnOk with its key. Thread-safe.
class LinuxComplianceWrapper final : public NativeComplianceWrapper {
public:
    static constexpr std::int32_t kWarningSeconds[] = {300, 60};

    struct Options {
        bool manualTime = false;
    };
    struct Dialog {
        std::string title, content, button, key;
    };

    // Every wrapper made afterwards presses each dialog's button as soon as it shows.
    static void SetPressButtons(bool press);

    LinuxComplianceWrapper();
    explicit LinuxComplianceWrapper(Options options);
    ~LinuxComplianceWrapper() override;

    void ShowComplianceDialog(const std::string& title, const std::string& content, const std::string& button,
                              const std::string& key) override;
    void UpdateCountdown4Compliance(std::int32_t seconds) override;
    void ResetWarning4Compliance() override;
    std::int32_t GetCountdown4Compliance() override;

    std::vector<Dialog> OpenDialogs() const;
    // The player presses the dialog's button; false when no such dialog is open.
    bool PressButton(const std::string& key);
    // manualTime: that many seconds pass on the wrapper's thread; returns once they have.
    void Advance(std::int32_t seconds);

private:
    void Run(std::stop_token stop);
    void Step(std::vector<std::pair<std::string, std::optional<std::string>>>& posts);
    void EnsureThread();

    const Options options_;
    const bool pressButtons_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any advanced_;
    std::int32_t remaining_ = 0;
    bool running_ = false;
    std::map<std::int32_t, bool> warned_;
    std::int32_t pendingSteps_ = 0;
    std::uint64_t generation_ = 0;  // a new countdown restarts the second
    std::vector<Dialog> dialogs_;
    std::jthread thread_;  // last: joined before the state goes
};

}  // namespace android
