#include "UI/StandaloneInputModule.h"
#include "SceneRevision.h"

#include <vector>

#include "GameObject.h"
#include "Input/Input.h"
#include "Input/InputSystem.h"
#include "Input/Mouse.h"
#include "Time.h"
#include "UI/EventSystem.h"
#include "UI/ExecuteEvents.h"
#include "UI/IBeginDragHandler.h"
#include "UI/ICancelHandler.h"
#include "UI/IDragHandler.h"
#include "UI/IDropHandler.h"
#include "UI/IEndDragHandler.h"
#include "UI/IInitializePotentialDragHandler.h"
#include "UI/IPointerClickHandler.h"
#include "UI/IPointerDownHandler.h"
#include "UI/IPointerUpHandler.h"
#include "UI/IScrollHandler.h"
#include "UI/ISelectHandler.h"
#include "UI/ISubmitHandler.h"
#include "UI/IUpdateSelectedHandler.h"

namespace engine {

namespace {
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;
}  // namespace

std::shared_ptr<PointerEventData> StandaloneInputModule::pointerData(int id) {
    auto& p = pointers_[id];
    if (!p) {
        p = std::make_shared<PointerEventData>(eventSystem());
        p->pointerId = id;
    }
    p->Reset();
    return p;
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second && it->second->pointerEnter != nullptr;
}

void StandaloneInputModule::OnDisable() {
    ++disableCount_;
    lastMouseRaycast_ = {};
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, p] : pointers) {
        if (p) HandlePointerExitAndEnter(*p, nullptr);
    }
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void StandaloneInputModule::Process() {
    EventSystem* es = eventSystem();
    if (!es) return;
    bool used = SendUpdateEventToSelectedObject();
    if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
    if (es->sendNavigationEvents && !used) SendSubmitEventToSelectedObject();
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const auto touches = Input::touches();
    const std::uint64_t disables = disableCount_;
    for (const Touch& t : touches) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        const auto data = pointerData(t.fingerId);
        PointerEventData& d = *data;
        d.button = PointerEventData::InputButton::Left;
        d.delta = pressed ? Vector2{} : t.position - d.position;
        d.position = t.position;
        if (pressed) d.pressPosition = t.position;
        Raycast(d);
        ProcessPress(d, pressed, released, true);
        if (disableCount_ != disables) return true;  // a handler disabled this module
        if (!released) {
            ProcessMove(d);
            ProcessDrag(d);
        } else {
            pointers_.erase(t.fingerId);
        }
    }
    return !touches.empty();
}

void StandaloneInputModule::ProcessMouseEvent() {
    Mouse* mouse = Mouse::current();
    if (!mouse) return;
    Vector2 pos = mouse->position().ReadValue();
    const std::uint64_t disables = disableCount_;
    const auto leftData = pointerData(kMouseLeft);
    PointerEventData& left = *leftData;
    left.delta = pos - left.position;
    left.position = pos;
    left.scrollDelta = mouse->scroll().ReadValue();
    left.button = PointerEventData::InputButton::Left;
    const bool buttonsChanged =
        mouse->leftButton().wasPressedThisFrame() || mouse->leftButton().wasReleasedThisFrame() ||
        mouse->rightButton().wasPressedThisFrame() || mouse->rightButton().wasReleasedThisFrame() ||
        mouse->middleButton().wasPressedThisFrame() || mouse->middleButton().wasReleasedThisFrame();
    const std::uint64_t revision = SceneRevision::Current();
    MouseRaycast& last = lastMouseRaycast_;
    if (buttonsChanged || left.scrollDelta.sqrMagnitude() > 0.0f || last.data != leftData || last.position.x != pos.x ||
        last.position.y != pos.y || last.revision != revision) {
        Raycast(left);
        last = {leftData, pos, revision};
    }
    ProcessPress(left, mouse->leftButton().wasPressedThisFrame(), mouse->leftButton().wasReleasedThisFrame(), false);
    if (disableCount_ != disables) return;  // a handler disabled this module
    ProcessMove(left);
    ProcessDrag(left);

    const int ids[2] = {kMouseRight, kMouseMiddle};
    ButtonControl* buttons[2] = {&mouse->rightButton(), &mouse->middleButton()};
    for (int i = 0; i < 2; ++i) {
        const auto data = pointerData(ids[i]);
        PointerEventData& d = *data;
        d.delta = left.delta;
        d.position = pos;
        d.button = i == 0 ? PointerEventData::InputButton::Right : PointerEventData::InputButton::Middle;
        d.pointerCurrentRaycast = left.pointerCurrentRaycast;
        ProcessPress(d, buttons[i]->wasPressedThisFrame(), buttons[i]->wasReleasedThisFrame(), false);
        if (disableCount_ != disables) return;
        ProcessDrag(d);
    }

    if (left.scrollDelta.sqrMagnitude() > 0.0f) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject,
                                                        [&](IScrollHandler& h) { h.OnScroll(left); });
    }
}

void StandaloneInputModule::DeselectIfSelectionChanged(const std::shared_ptr<GameObject>& currentOverGo,
                                                       BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    auto selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void StandaloneInputModule::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch) {
    auto over = d.pointerCurrentRaycast.gameObject;
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, d);
        if (touch && d.pointerEnter != over) HandlePointerExitAndEnter(d, over);
        auto newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        float now = Time::unscaledTime();
        if (newPressed && newPressed == d.lastPress && now - d.clickTime < 0.3f) {
            ++d.clickCount;
        } else {
            d.clickCount = 1;
        }
        d.clickTime = now;
        d.pointerPress = newPressed;
        d.lastPress = newPressed;
        d.rawPointerPress = over;
        d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (d.pointerDrag) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
        }
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        auto upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        if (d.pointerPress && d.pointerPress == upHandler && d.eligibleForClick) {
            d.pointerClick = d.pointerPress;
            ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress,
                                                         [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        } else if (d.pointerDrag && d.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
        }
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        if (d.pointerDrag && d.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        }
        d.dragging = false;
        d.pointerDrag = nullptr;
        if (touch) {
            HandlePointerExitAndEnter(d, nullptr);
        } else if (over != d.pointerEnter) {
            HandlePointerExitAndEnter(d, nullptr);
            HandlePointerExitAndEnter(d, over);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& d) {
    HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject);
}

void StandaloneInputModule::ProcessDrag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag) return;
    EventSystem* es = eventSystem();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!d.dragging &&
        (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging) return;
    if (d.pointerPress != d.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    auto selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData data(es);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected,
                                                   [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    return data.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    auto selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData data(es);
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::NumpadEnter)) {
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    }
    if (Input::GetKeyDown(Key::Escape)) {
        ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(data); });
    }
    return data.used();
}

}  // namespace engine
