#pragma once

#include "NativeObject.h"

namespace android {

// The platform library's vibration tool class.
class VibrationTool : public NativeObject {
public:
    static constexpr const char* kClassName = "VibrationTool";

    // "Vibrate" (static): vibrates for durationMs at intensity (0..255). Throws std::runtime_error
    // when the device cannot.
    virtual void Vibrate(int durationMs, int intensity) = 0;
};

}  // namespace android
