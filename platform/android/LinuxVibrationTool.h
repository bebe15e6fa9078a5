#pragma once

#include "VibrationTool.h"

namespace android {

// VibrationTool on this machine, which has no motor: each call is written to the log as
// "[VibrationTool] Vibrate(<ms>, <intensity>)". Any thread.
class LinuxVibrationTool final : public VibrationTool {
public:
    void Vibrate(int durationMs, int intensity) override;
};

}  // namespace android
