#pragma once

#include "NativeObject.h"

#include <cstdint>
#include <string>

namespace android {

// The platform SDK's compliance wrapper: the play-time countdown and the native notice dialogs.
// It posts through NativeBroadcaster: kTimeLeft (the seconds left, as text) when a warning is due,
// kTimeUp when the countdown reaches zero, kOnOk (the dialog's key) when a notice's button is
// pressed. Thread-safe.
class NativeComplianceWrapper : public NativeObject {
public:
    static constexpr const char* kClassName = "NativeComplianceWrapper";
    static constexpr const char* kTimeUp = "SDK.Compliance.TimeUp";
    static constexpr const char* kTimeLeft = "SDK.Compliance.TimeLeft";
    static constexpr const char* kOnOk = "SDK.Compliance.OnOk";

    virtual void ShowComplianceDialog(const std::string& title, const std::string& content, const std::string& button,
                                      const std::string& key) = 0;
    // Starts the countdown or sets it anew; -1 stops it.
    virtual void UpdateCountdown4Compliance(std::int32_t seconds) = 0;
    // The warnings already given are given again.
    virtual void ResetWarning4Compliance() = 0;
    virtual std::int32_t GetCountdown4Compliance() = 0;
};

}  // namespace android
