/*
 * Resolves the root template's object references, hands out the two layers as transforms and
 * settles which event system takes input. Awake relies on eventSystemObj having been filled by
 * Deserialize.
 */
#include "Runtime/UI/Scripts/View/UIRoot.h"

#include "GameObject.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/EventSystem.h"

namespace zantrel::perfanalyzer {

std::shared_ptr<engine::Transform> UIRoot::BaseLayer() const { return baseLayer ? baseLayer->transform() : nullptr; }
std::shared_ptr<engine::Transform> UIRoot::TipLayer() const { return tipLayer ? tipLayer->transform() : nullptr; }

void UIRoot::Awake() {
    if (!engine::IsAlive(eventSystemObj)) return;
    // With a current event system in the scene the console's own is switched off; with none it is
    // switched on.
    eventSystemObj->SetActive(engine::EventSystem::current() == nullptr);
}

void UIRoot::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Object(fields, "eventSystemObj", context, eventSystemObj);
    ConsoleFields::Object(fields, "baseLayer", context, baseLayer);
    ConsoleFields::Object(fields, "tipLayer", context, tipLayer);
}

}  // namespace zantrel::perfanalyzer
