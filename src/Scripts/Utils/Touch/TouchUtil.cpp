#include "Touch/TouchUtil.h"

#include <algorithm>

#include "Touch/Touch_Input.h"
#include "Touch/Touch_InputSystem.h"

namespace zantrel {

namespace {

struct State {
    bool isUseInputSystem = false;
    float touchSensitivityPercent = 1.0f;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

TouchUtil::IData* TouchUtil::GetTouchData() {
    return TheState().isUseInputSystem ? Touch_InputSystem::GetTouchData() : Touch_Input::GetTouchData();
}

void TouchUtil::UpdateTouches() {
    if (TheState().isUseInputSystem)
        Touch_InputSystem::UpdateTouches();
    else
        Touch_Input::UpdateTouches();
}

std::string TouchUtil::GetTouchInfo() {
    return TheState().isUseInputSystem ? Touch_InputSystem::GetTouchInfo() : Touch_Input::GetTouchInfo();
}

void TouchUtil::EnableInputSystem(bool isEnable) {
    TheState().isUseInputSystem = isEnable;
    Dispose();
}

void TouchUtil::Dispose() {
    Touch_Input::Dispose();
    Touch_InputSystem::Dispose();
}

void TouchUtil::SetTouchSensitivityPercent(int32_t percentValue) {
    float value = static_cast<float>(percentValue) * 0.01f;
    value = std::max(value, 0.1f);
    value = std::min(value, 3.0f);
    TheState().touchSensitivityPercent = value;
}

bool TouchUtil::isUseInputSystem() { return TheState().isUseInputSystem; }
float TouchUtil::TouchSensitivityPercent() { return TheState().touchSensitivityPercent; }

void TouchUtil::Reset() {
    TheState() = State{};
    Dispose();
}

}  // namespace zantrel
