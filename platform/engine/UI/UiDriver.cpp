#include "UI/UiDriver.h"

#include <atomic>
#include <vector>

#include "GameObject.h"
#include "IMGUI/GUIUtility.h"
#include "IMGUI/GuiRecording.h"
#include "IMGUI/GuiState.h"
#include "Input/InputSystem.h"
#include "Player.h"
#include "UI/EventSystem.h"
#include "UI/PointerEventData.h"
#include "UI/RectTransform.h"
#include "UI/RectTransformUtility.h"

namespace engine {

namespace {

std::atomic<UiDriver::Pointer> gPointer{UiDriver::Pointer::Mouse};
std::atomic<int> gNextTouch{1000};

void QueuePress(Vector2 p, int touchId) {
    if (touchId == 0) {
        InputSystem::QueueMouseMove(p);
        InputSystem::QueueMouseButton(0, true);
    } else {
        InputSystem::QueueTouch(touchId, TouchPhase::Began, p);
    }
}

void QueueRelease(Vector2 p, int touchId) {
    if (touchId == 0) {
        InputSystem::QueueMouseMove(p);
        InputSystem::QueueMouseButton(0, false);
    } else {
        InputSystem::QueueTouch(touchId, TouchPhase::Ended, p);
    }
}

bool IsSelfOrDescendant(const std::shared_ptr<GameObject>& candidate, const std::shared_ptr<GameObject>& ancestor) {
    return candidate && ancestor && candidate->transform()->IsChildOf(*ancestor->transform());
}

std::string PathOf(const std::shared_ptr<GameObject>& go) {
    return go ? go->transform()->GetPath() : std::string("nothing");
}

Vector2 GuiCenter(const GuiRecord& r) { return GUIUtility::GUIToScreenPoint({r.rect.center().x, r.rect.center().y}); }

}  // namespace

void UiDriver::SetPointer(Pointer pointer) { gPointer = pointer; }
UiDriver::Pointer UiDriver::pointer() { return gPointer; }

std::shared_ptr<GameObject> UiDriver::Find(std::string_view path) {
    if (!Player::Current()) return nullptr;
    return GameObject::Find(path);
}

std::optional<Vector2> UiDriver::ScreenPointOf(std::string_view path) {
    auto go = Find(path);
    if (!go) return std::nullopt;
    auto rt = ComponentPointerCast<RectTransform>(go->transform());
    if (!rt) return std::nullopt;
    return RectTransformUtility::ScreenCenter(*rt);
}

std::shared_ptr<GameObject> UiDriver::HitTest(Vector2 screenPoint) {
    EventSystem* es = EventSystem::current();
    if (!es) return nullptr;
    PointerEventData data(es);
    data.position = screenPoint;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

UiDriver::Result UiDriver::Click(std::string_view path) {
    auto go = Find(path);
    if (!go) return Result::Fail("no active object at '" + std::string(path) + "'");
    auto point = ScreenPointOf(path);
    if (!point) return Result::Fail("'" + std::string(path) + "' has no RectTransform");
    if (!EventSystem::current()) return Result::Fail("no EventSystem is active");
    auto hit = HitTest(*point);
    if (!IsSelfOrDescendant(hit, go)) {
        return Result::Fail("'" + std::string(path) + "' is not what a tap at (" + std::to_string(point->x) + ", " +
                            std::to_string(point->y) + ") hits: " + PathOf(hit));
    }
    return Tap(*point);
}

UiDriver::Result UiDriver::Type(std::string_view path, std::string_view text) {
    Result r = Click(path);
    if (!r) return r;
    InputSystem::QueueFrameBreak();
    InputSystem::QueueText(text);
    return r;
}

UiDriver::Result UiDriver::PressKey(Key key) {
    InputSystem::QueueKey(key, true);
    InputSystem::QueueFrameBreak();
    InputSystem::QueueKey(key, false);
    return {};
}

UiDriver::Result UiDriver::Tap(Vector2 p) {
    if (gPointer == Pointer::Touch) {
        int id = gNextTouch++;
        QueuePress(p, id);
        InputSystem::QueueFrameBreak();
        QueueRelease(p, id);
    } else {
        // The mouse arrives first, as a hand moves it there before clicking.
        InputSystem::QueueMouseMove(p);
        InputSystem::QueueFrameBreak();
        QueuePress(p, 0);
        QueueRelease(p, 0);
    }
    return {};
}

UiDriver::Result UiDriver::Drag(Vector2 from, Vector2 to, int steps) {
    if (steps < 1) steps = 1;
    int id = gPointer == Pointer::Touch ? gNextTouch++ : 0;
    QueuePress(from, id);
    for (int i = 1; i <= steps; ++i) {
        InputSystem::QueueFrameBreak();
        Vector2 p = Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps));
        if (id == 0) {
            InputSystem::QueueMouseMove(p);
        } else {
            InputSystem::QueueTouch(id, TouchPhase::Moved, p);
        }
    }
    InputSystem::QueueFrameBreak();
    QueueRelease(to, id);
    return {};
}

UiDriver::Result UiDriver::ClickGuiButton(std::string_view label) {
    const GuiRecording& rec = GuiRecording::Last();
    const GuiRecord* r = rec.Find(GuiRecord::Kind::Button, label);
    if (!r) r = rec.Find(GuiRecord::Kind::Toggle, label);
    if (!r) return Result::Fail("no GUI button '" + std::string(label) + "' was drawn last frame");
    if (!r->enabled) return Result::Fail("GUI button '" + std::string(label) + "' is disabled");
    Vector2 p = GuiCenter(*r);
    InputSystem::QueueMouseMove(p);
    InputSystem::QueueFrameBreak();
    QueuePress(p, 0);
    QueueRelease(p, 0);
    return {};
}

UiDriver::Result UiDriver::TypeGuiField(int index, std::string_view text) {
    std::vector<const GuiRecord*> fields;
    for (const GuiRecord* r : GuiRecording::Last().OfKind(GuiRecord::Kind::TextField)) {
        if (r->visible) fields.push_back(r);
    }
    if (index < 0 || index >= static_cast<int>(fields.size()))
        return Result::Fail("no visible GUI text field #" + std::to_string(index));
    Vector2 p = GuiCenter(*fields[static_cast<std::size_t>(index)]);
    QueuePress(p, 0);
    QueueRelease(p, 0);
    InputSystem::QueueFrameBreak();
    InputSystem::QueueText(text);
    return {};
}

bool UiDriver::idle() { return InputSystem::pendingFrames() == 0 && GuiState::Get().queue.empty(); }

int UiDriver::RunUntilIdle(int maxFrames) {
    Player* player = Player::Current();
    if (!player) return 0;
    int frames = 0;
    while (!idle() && frames < maxFrames) {
        player->RunFrames(1);
        ++frames;
    }
    return frames;
}

}  // namespace engine
