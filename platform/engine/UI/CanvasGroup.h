#pragma once

#include "Behaviour.h"
#include "SceneRevision.h"
#include "Content/ISerializableComponent.h"

namespace engine {

class GameObject;

// Settings for a whole subtree of UI: its alpha multiplies the graphics' alpha, interactable off
// makes every selectable below it non-interactable, blocksRaycasts off lets pointer hits pass
// through every graphic below it. Groups above combine (alphas multiply, flags must all be on)
// up to a group with ignoreParentGroups. Only enabled groups on active objects count.
// Template fields: alpha, interactable, blocksRaycasts, ignoreParentGroups.
class CanvasGroup : public Behaviour, public ISerializableComponent {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float value);
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) {
        if (value != interactable_) SceneRevision::Bump();
        interactable_ = value;
    }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool value) {
        if (value != blocksRaycasts_) SceneRevision::Bump();
        blocksRaycasts_ = value;
    }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool value) {
        if (value != ignoreParentGroups_) SceneRevision::Bump();
        ignoreParentGroups_ = value;
    }

    // The combined effect of the groups at and above the object.
    static float GroupAlpha(const GameObject& object);
    static bool GroupAllowsInteraction(const GameObject& object);
    static bool GroupBlocksRaycasts(const GameObject& object);

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
