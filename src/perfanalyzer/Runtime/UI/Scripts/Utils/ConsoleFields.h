#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Content/TemplateContext.h"
#include "GameObject.h"
#include "Json.h"
#include "UI/UiJson.h"

namespace zantrel::perfanalyzer {

// Readers of the console templates' reference fields: a member that is absent leaves the target
// alone; null gives none. Main thread, while a template is instantiated.
namespace ConsoleFields {

inline void Object(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
                   std::shared_ptr<engine::GameObject>& out) {
    if (const auto* v = engine::UiJson::Member(fields, key))
        out = context.ObjectRef(*v);
    else if (fields.is_object() && fields.contains(std::string(key)))
        out.reset();
}

template <class T>
void Component(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
               std::shared_ptr<T>& out) {
    if (const auto* v = engine::UiJson::Member(fields, key))
        out = context.ComponentRef<T>(*v);
    else if (fields.is_object() && fields.contains(std::string(key)))
        out.reset();
}

template <class T>
void ComponentList(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
                   std::vector<std::shared_ptr<T>>& out) {
    const auto* v = engine::UiJson::Member(fields, key);
    if (!v) return;
    if (!v->is_array()) engine::UiJson::Fail(key, "not an array");
    out.clear();
    for (const auto& item : *v) out.push_back(item.is_null() ? nullptr : context.ComponentRef<T>(item));
}

}  // namespace ConsoleFields

}  // namespace zantrel::perfanalyzer
