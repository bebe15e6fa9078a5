#pragma once

#include <string>
#include <utility>

namespace zantrel {

// Marks a component field with the text the editor shows in place of the field's name. It has no
// effect at run time; component types may keep one per field next to their field table.
struct FieldLabelAttribute {
    explicit FieldLabelAttribute(std::string text) : label(std::move(text)) {}

    std::string label;
};

}  // namespace zantrel
