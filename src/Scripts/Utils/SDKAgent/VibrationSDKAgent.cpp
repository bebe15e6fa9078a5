#include "VibrationSDKAgent.h"

#include <stdexcept>

#include "NativeClassFactory.h"
#include "VibrationTool.h"

namespace zantrel {

namespace {

void Vibrate(int durationMs, int intensity) {
    auto tool =
        android::NativeClassFactory::Instance().Create<android::VibrationTool>(android::VibrationTool::kClassName);
    if (!tool) throw std::runtime_error("java.lang.ClassNotFoundException: VibrationTool");
    tool->Vibrate(durationMs, intensity);
}

}  // namespace

void VibrationSDKAgent::VibrateShort() { Vibrate(40, 255); }

void VibrationSDKAgent::VibrateLong() { Vibrate(400, 255); }

}  // namespace zantrel
