#include "Touch/Touch_InputSystem.h"

#include <algorithm>

#include "Debug.h"
#include "Format.h"
#include "Input/Mouse.h"
#include "Input/Touchscreen.h"
#include "Touch/TouchCommon.h"

namespace zantrel {

namespace {

struct State {
    std::unique_ptr<Touch_InputSystem::Data> mouseData;
    std::vector<std::unique_ptr<Touch_InputSystem::Data>> touchList;
    std::vector<std::unique_ptr<Touch_InputSystem::Data>> touchPoolList;
};

State& S() {
    static State state;
    return state;
}

bool OwnedByCurrent(const engine::TouchControl* control) {
    auto* screen = engine::Touchscreen::current();
    if (!screen || !control) return false;
    const auto touches = screen->touches();
    return std::find(touches.begin(), touches.end(), control) != touches.end();
}

}  // namespace

// Data --------------------------------------------------------------------------------------------

engine::TouchControl* Touch_InputSystem::Data::touch() const { return OwnedByCurrent(touch_) ? touch_ : nullptr; }

bool Touch_InputSystem::Data::IsAction() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return TouchCommon::MouseIsAction(*mouse);
    auto* control = touch();
    return control && control->isInProgress() && control->press().isPressed();
}

engine::Vector2 Touch_InputSystem::Data::GetPointValue() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return mouse->position().ReadValue();
    auto* control = touch();
    return control ? control->position().ReadValue() : engine::Vector2{};
}

engine::Vector2 Touch_InputSystem::Data::GetDeltaValue() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return mouse->delta().ReadValue();
    targetTouchPoint_ = GetPointValue();
    return TouchCommon::SmoothDelta(touchPoint_, targetTouchPoint_);
}

void Touch_InputSystem::Data::Dispose() {
    isUsed_ = false;
    touch_ = nullptr;
    touchPoint_ = {};
    targetTouchPoint_ = {};
}

void Touch_InputSystem::Data::SetTouchData(engine::TouchControl* touch) {
    touch_ = touch;
    startTime_ = touch ? touch->startTime() : 0.0;
    isUsed_ = false;
}

void Touch_InputSystem::Data::SetMouseData() {
    touch_ = nullptr;
    startTime_ = TouchCommon::Now();
}

// Back-end ----------------------------------------------------------------------------------------

TouchUtil::IData* Touch_InputSystem::GetTouchData() {
    State& s = S();
    if (TouchCommon::GetMouseCurrent()) {
        if (!s.mouseData) s.mouseData = std::make_unique<Data>();
        s.mouseData->SetMouseData();
        return s.mouseData.get();
    }
    auto* screen = engine::Touchscreen::current();
    if (!screen || screen->touches().empty()) {
        engine::Debug::LogError("既没有触摸，也没有鼠标");
        return nullptr;
    }
    UpdateTouches();
    Data* data = GetLimitTimeTouchData();
    if (data) data->Used();
    return data;
}

Touch_InputSystem::Data* Touch_InputSystem::GetLimitTimeTouchData() {
    const double now = TouchCommon::Now();
    Data* best = nullptr;
    const auto& list = S().touchList;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Data* d = it->get();
        if (d->isUsed()) continue;
        if (!(now - d->startTime() < TOUCH_TIME_LIMIT)) continue;
        if (!best || d->startTime() > best->startTime()) best = d;
    }
    return best;
}

void Touch_InputSystem::UpdateTouches() {
    auto* screen = engine::Touchscreen::current();
    if (!screen) return;
    RemoveTouchData();
    for (auto* control : screen->touches()) {
        if (!control->press().isPressed() || !control->isInProgress() || GetTouchDataForTouchId(control)) continue;
        NewTouchData()->SetTouchData(control);
    }
}

void Touch_InputSystem::RemoveTouchData() {
    State& s = S();
    auto* screen = engine::Touchscreen::current();
    const auto touches = screen->touches();
    for (size_t i = s.touchList.size(); i-- > 0;) {
        auto* followed = s.touchList[i]->followed();
        const bool stays =
            std::find(touches.begin(), touches.end(), followed) != touches.end() && followed->isInProgress();
        if (!stays) RemoveTouchForActive(i);
    }
    for (size_t i = s.touchList.size(); i-- > 0;) {
        if (!s.touchList[i]->IsAction()) RemoveTouchForActive(i);
    }
}

Touch_InputSystem::Data* Touch_InputSystem::NewTouchData() {
    State& s = S();
    std::unique_ptr<Data> data;
    if (!s.touchPoolList.empty()) {
        data = std::move(s.touchPoolList.front());
        s.touchPoolList.erase(s.touchPoolList.begin());
    } else {
        data = std::make_unique<Data>();
    }
    s.touchList.push_back(std::move(data));
    return s.touchList.back().get();
}

Touch_InputSystem::Data* Touch_InputSystem::GetTouchDataForTouchId(const engine::TouchControl* touch) {
    const auto& list = S().touchList;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->followed() == touch) return it->get();
    }
    return nullptr;
}

void Touch_InputSystem::RemoveTouchForActive(size_t index) {
    State& s = S();
    auto data = std::move(s.touchList[index]);
    s.touchList.erase(s.touchList.begin() + static_cast<std::ptrdiff_t>(index));
    data->Dispose();
    s.touchPoolList.push_back(std::move(data));
}

std::string Touch_InputSystem::GetTouchInfo() {
    const State& s = S();
    const double now = TouchCommon::Now();
    std::string info;
    if (auto* screen = engine::Touchscreen::current()) {
        for (auto* control : screen->touches()) {
            info += runtime::Format("Touchscreen.current :Touch ID: {0}, ", control->touchId());
            info += runtime::Format("IsPressed: {0}, ", control->press().isPressed());
            info += runtime::Format("IsInProgress: {0}, ", control->isInProgress());
            info += runtime::Format("StartTime: {0} \n", now - control->startTime());
        }
    }
    info += "touch list:" + std::to_string(s.touchList.size()) + "  \n";
    for (const auto& d : s.touchList) {
        auto* control = d->touch();
        info += runtime::Format("touchList: Touch ID: {0}, StartTime: {1}, ",
                                control ? control->ToString() : std::string(), d->startTime());
        info += runtime::Format("Elapsed Time: {0}, ", now - d->startTime());
        info += runtime::Format("IsUsed: {0} \n", d->isUsed());
    }
    return info;
}

void Touch_InputSystem::Dispose() {
    State& s = S();
    s.touchList.clear();
    s.touchPoolList.clear();
    s.mouseData.reset();
}

const std::vector<std::unique_ptr<Touch_InputSystem::Data>>& Touch_InputSystem::touchList() { return S().touchList; }
const std::vector<std::unique_ptr<Touch_InputSystem::Data>>& Touch_InputSystem::touchPoolList() {
    return S().touchPoolList;
}

}  // namespace zantrel
