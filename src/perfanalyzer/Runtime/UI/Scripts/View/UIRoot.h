#pragma once

#include <memory>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zantrel::perfanalyzer {

// The behaviour of the console's root object: a canvas above the game's screens with its own
// input event system (used only when the scene has none) and the base and tip layers.
// Template fields: eventSystemObj, baseLayer, tipLayer. Main thread only.
class UIRoot final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::GameObject> eventSystemObj;
    std::shared_ptr<engine::GameObject> baseLayer;
    std::shared_ptr<engine::GameObject> tipLayer;

    std::shared_ptr<engine::Transform> BaseLayer() const;
    std::shared_ptr<engine::Transform> TipLayer() const;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

protected:
    void Awake() override;
};

}  // namespace zantrel::perfanalyzer
