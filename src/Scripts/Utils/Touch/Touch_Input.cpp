#include "Touch/Touch_Input.h"

#include "Debug.h"
#include "Format.h"
#include "Input/Input.h"
#include "Input/Mouse.h"
#include "Touch/TouchCommon.h"

namespace zantrel {

namespace {

struct State {
    std::unique_ptr<Touch_Input::Data> mouseData;
    std::vector<std::unique_ptr<Touch_Input::Data>> touchList;
    std::vector<std::unique_ptr<Touch_Input::Data>> touchPoolList;
    std::map<int, engine::Touch> activeTouchIds;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

// Data --------------------------------------------------------------------------------------------

bool Touch_Input::Data::IsAction() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return TouchCommon::MouseIsAction(*mouse);
    return touch_.phase != engine::TouchPhase::Ended && touch_.phase != engine::TouchPhase::Canceled;
}

engine::Vector2 Touch_Input::Data::GetPointValue() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return mouse->position().ReadValue();
    return touch_.position;
}

engine::Vector2 Touch_Input::Data::GetDeltaValue() {
    if (auto* mouse = TouchCommon::GetMouseCurrent()) return mouse->delta().ReadValue();
    targetTouchPoint_ = GetPointValue();
    return TouchCommon::SmoothDelta(touchPoint_, targetTouchPoint_);
}

void Touch_Input::Data::Used() {
    isUsed_ = true;
    touchPoint_ = {};
    targetTouchPoint_ = {};
}

void Touch_Input::Data::Dispose() {
    isUsed_ = false;
    touchPoint_ = {};
    targetTouchPoint_ = {};
}

void Touch_Input::Data::SetTouchData(const engine::Touch& touch) {
    fingerId_ = touch.fingerId;
    isUsed_ = false;
    startTime_ = TouchCommon::Now();
    touch_ = touch;
}

void Touch_Input::Data::SetMouseData() { startTime_ = TouchCommon::Now(); }

// Back-end ----------------------------------------------------------------------------------------

TouchUtil::IData* Touch_Input::GetTouchData() {
    State& s = S();
    if (TouchCommon::GetMouseCurrent()) {
        if (!s.mouseData) s.mouseData = std::make_unique<Data>();
        s.mouseData->SetMouseData();
        return s.mouseData.get();
    }
    if (engine::Input::touchCount() == 0) {
        engine::Debug::LogError("没有触摸输入");
        return nullptr;
    }
    UpdateTouches();
    Data* data = GetLimitTimeTouchData();
    if (data) data->Used();
    return data;
}

Touch_Input::Data* Touch_Input::GetLimitTimeTouchData() {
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

void Touch_Input::UpdateTouches() { UpdateTouchData(); }

void Touch_Input::UpdateTouchData() {
    State& s = S();
    s.activeTouchIds.clear();
    for (const auto& touch : engine::Input::touches()) s.activeTouchIds[touch.fingerId] = touch;

    for (size_t i = s.touchList.size(); i-- > 0;) {
        auto it = s.activeTouchIds.find(s.touchList[i]->fingerId());
        if (it != s.activeTouchIds.end())
            s.touchList[i]->SetTouch(it->second);
        else
            RemoveTouchForActive(i);
    }
    for (size_t i = s.touchList.size(); i-- > 0;) {
        if (!s.touchList[i]->IsAction()) RemoveTouchForActive(i);
    }
    for (const auto& touch : engine::Input::touches()) {
        const bool live = touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Moved ||
                          touch.phase == engine::TouchPhase::Stationary;
        if (!live || GetTouchDataForTouchId(touch.fingerId)) continue;
        Data* data = NewTouchData();
        data->Dispose();
        data->SetTouchData(touch);
    }
}

Touch_Input::Data* Touch_Input::NewTouchData() {
    State& s = S();
    std::unique_ptr<Data> data;
    if (!s.touchPoolList.empty()) {
        data = std::move(s.touchPoolList.back());
        s.touchPoolList.pop_back();
    } else {
        data = std::make_unique<Data>();
    }
    s.touchList.push_back(std::move(data));
    return s.touchList.back().get();
}

Touch_Input::Data* Touch_Input::GetTouchDataForTouchId(int fingerId) {
    for (const auto& d : S().touchList) {
        if (d->fingerId() == fingerId) return d.get();
    }
    return nullptr;
}

void Touch_Input::RemoveTouchForActive(size_t index) {
    State& s = S();
    auto data = std::move(s.touchList[index]);
    s.touchList.erase(s.touchList.begin() + static_cast<std::ptrdiff_t>(index));
    data->Dispose();
    s.touchPoolList.push_back(std::move(data));
}

std::string Touch_Input::GetTouchInfo() {
    const State& s = S();
    const double now = TouchCommon::Now();
    std::string info;
    for (const auto& touch : engine::Input::touches()) {
        info += runtime::Format("Touchscreen.current :fingerId: {0}, ", touch.fingerId);
        info += runtime::Format("IsPressed: {0}, ", engine::to_string(touch.phase));
    }
    info += "touchList count:" + std::to_string(s.touchList.size());
    for (const auto& d : s.touchList) {
        info += runtime::Format("touchList: Touch ID: {0}, StartTime: {1}, ", d->fingerId(), d->startTime());
        info += runtime::Format("Elapsed Time: {0}, ", now - d->startTime());
        info += runtime::Format("IsUsed: {0} \n", d->isUsed());
    }
    return info;
}

void Touch_Input::Dispose() {
    State& s = S();
    s.touchList.clear();
    s.touchPoolList.clear();
    s.activeTouchIds.clear();
    s.mouseData.reset();
}

const std::vector<std::unique_ptr<Touch_Input::Data>>& Touch_Input::touchList() { return S().touchList; }
const std::vector<std::unique_ptr<Touch_Input::Data>>& Touch_Input::touchPoolList() { return S().touchPoolList; }

}  // namespace zantrel
