#pragma once

#include <cstdint>

#include <map>
#include <memory>

#include "UI/BaseInputModule.h"
#include "UI/PointerEventData.h"

namespace engine {

// The pointer and keyboard module of the event system. Each frame: the update event to the
// selected object; then the touches of the frame (the legacy touch list), or without touches the
// mouse's three buttons and scroll wheel; then submit (Enter) and cancel (Escape) to the
// selected object. A press goes to the nearest pointer-down handler above the hit object (or its
// click handler), the release to that same object wherever the pointer is, and a click when the
// release is over the object that got the press. Moving past pixelDragThreshold starts a drag.
class StandaloneInputModule : public BaseInputModule {
public:
    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;

protected:
    void OnDisable() override;

private:
    // Shared so that a handler which disables this module (and clears the map) mid-press cannot
    // free the data the press is still using.
    std::shared_ptr<PointerEventData> pointerData(int id);
    void Raycast(PointerEventData& data);
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    bool SendUpdateEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void DeselectIfSelectionChanged(const std::shared_ptr<GameObject>& currentOverGo, BaseEventData& data);

    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    std::uint64_t disableCount_ = 0;  // bumped by OnDisable: processing stops for this frame
    // What the mouse's last raycast was made for: the pointer data that holds its result, the
    // position and the scene's revision then. While all three hold and no button or wheel moved,
    // a raycast would find the same, so none is made.
    struct MouseRaycast {
        std::shared_ptr<PointerEventData> data;
        Vector2 position;
        std::uint64_t revision = 0;
    };
    MouseRaycast lastMouseRaycast_;
};

}  // namespace engine
