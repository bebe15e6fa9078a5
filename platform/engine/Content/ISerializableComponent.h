#pragma once

#include "Json.h"

namespace engine {

class TemplateContext;

// Implemented by a component that takes fields from templates. Instantiation first builds the
// whole object tree with its components (inactive), then hands each component its "fields"
// object, so references may point anywhere in the tree; only then is the tree activated, so
// Awake and OnEnable already see the fields. Main thread.
class ISerializableComponent {
public:
    virtual ~ISerializableComponent() = default;

    // Throwing fails the instantiation; the error names the template, object and component type.
    virtual void Deserialize(const runtime::Json& fields, TemplateContext& context) = 0;
};

}  // namespace engine
