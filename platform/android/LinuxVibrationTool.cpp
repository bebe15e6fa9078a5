#include "LinuxVibrationTool.h"

#include <fmt/format.h>

#include "Debug.h"

namespace android {

void LinuxVibrationTool::Vibrate(int durationMs, int intensity) {
    engine::Debug::Log(fmt::format("[VibrationTool] Vibrate({}, {})", durationMs, intensity));
}

}  // namespace android
