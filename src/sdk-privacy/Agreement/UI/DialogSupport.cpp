#include "Agreement/UI/DialogSupport.h"

#include "Behaviour.h"
#include "UI/EventSystem.h"
#include "UI/StandaloneInputModule.h"

#include <stdexcept>
#include <string>

namespace zantrel {

void DialogSupport::EnsureEventSystem(engine::Behaviour& dialog) {
    if (engine::EventSystem::current()) return;
    auto go = dialog.gameObject();
    if (!go) return;
    auto eventSystem = engine::GameObject::Create("EventSystem", go->transform());
    eventSystem->AddComponent<engine::EventSystem>();
    eventSystem->AddComponent<engine::StandaloneInputModule>();
}

void DialogSupport::ReleaseEventSystems(engine::GameObject& dialog) {
    for (const auto& eventSystem : dialog.GetComponentsInChildren<engine::EventSystem>(true)) {
        auto go = eventSystem->gameObject();
        if (!engine::IsAlive(go) || go.get() == &dialog) continue;
        go->transform()->SetParent(nullptr);
        engine::Object::Destroy(go);
    }
}

void DialogSupport::SetShown(const std::shared_ptr<engine::GameObject>& go, bool shown) {
    if (engine::IsAlive(go)) go->SetActive(shown);
}

const runtime::Json* DialogSupport::Member(const runtime::Json& fields, std::string_view key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    if (it == fields.end() || it->is_null()) return nullptr;
    return &*it;
}

void DialogSupport::ReadObject(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
                               std::shared_ptr<engine::GameObject>& out) {
    if (const runtime::Json* value = Member(fields, key)) out = context.ObjectRef(*value);
}

void DialogSupport::ReadObjects(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
                                std::vector<std::shared_ptr<engine::GameObject>>& out) {
    const runtime::Json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_array())
        throw std::invalid_argument(std::string(key) + ": an array of object references is expected");
    out.clear();
    for (const auto& item : *value)
        if (auto go = context.ObjectRef(item)) out.push_back(std::move(go));
}

}  // namespace zantrel
