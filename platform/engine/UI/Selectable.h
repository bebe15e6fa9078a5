#pragma once

#include <memory>
#include "SceneRevision.h"
#include <vector>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "UI/Graphic.h"
#include "UI/IDeselectHandler.h"
#include "UI/IPointerDownHandler.h"
#include "UI/IPointerEnterHandler.h"
#include "UI/IPointerExitHandler.h"
#include "UI/IPointerUpHandler.h"
#include "UI/ISelectHandler.h"

namespace engine {

// Base of the widgets a user acts on (Button, Toggle, InputField): interactable (also off while
// a CanvasGroup above says so), a press selects it, and it tracks its visual state.
// Template fields: interactable, targetGraphic ({"$ref": ..., "component": "Image"}).
class Selectable : public Behaviour,
                   public ISerializableComponent,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void setInteractable(bool value) {
        if (value != interactable_) SceneRevision::Bump();
        interactable_ = value;
    }
    // Its own flag, every CanvasGroup above, and active and enabled.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return selected_; }

    std::shared_ptr<Graphic> targetGraphic() const { return targetGraphic_.lock(); }
    void setTargetGraphic(const std::shared_ptr<Graphic>& g) { targetGraphic_ = g; }

    // Makes it the event system's selected object.
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    std::weak_ptr<Graphic> targetGraphic_;
};

}  // namespace engine
