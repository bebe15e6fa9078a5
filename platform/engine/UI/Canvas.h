#pragma once

#include <optional>
#include "SceneRevision.h"
#include <string_view>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "Rect.h"

namespace engine {

// The root of a UI tree. A root canvas in a screen-space mode covers the screen: in the UI
// step of each frame (and when enabled) its RectTransform is set to the screen size divided by
// its scale factor, centred on the screen, so world space below it is screen pixels. A world-space
// canvas keeps its own rectangle. A nested canvas draws with its root unless overrideSorting
// gives it its own sortingOrder. Canvases are drawn (and hit) in sortingOrder, then hierarchy
// order. Template fields: renderMode, sortingOrder, overrideSorting, scaleFactor. Main thread only.
class Canvas : public Behaviour, public ISerializableComponent {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    Canvas();

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) {
        if (mode != renderMode_) SceneRevision::Bump();
        renderMode_ = mode;
    }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) {
        if (order != sortingOrder_) SceneRevision::Bump();
        sortingOrder_ = order;
    }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool value) {
        if (value != overrideSorting_) SceneRevision::Bump();
        overrideSorting_ = value;
    }
    // A CanvasScaler on the object sets it; otherwise the value given here (default 1).
    float scaleFactor() const;
    void setScaleFactor(float value) { scaleFactor_ = value > 0.0f ? value : 1.0f; }

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The sorting order this canvas draws with (its own, or that of the canvas it draws with).
    int effectiveSortingOrder();
    // The screen area it covers.
    Rect pixelRect() const;

    // Sizes a root screen-space canvas to the screen (done every frame by the UI step).
    void UpdateRootRect();
    // Runs the UI step now: canvas sizes, layout and meshes.
    static void ForceUpdateCanvases();

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

    static std::optional<RenderMode> RenderModeFromName(std::string_view name);

protected:
    void OnEnable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
