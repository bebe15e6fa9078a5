#include "IMGUI/GUISkin.h"

#include "Utf.h"

namespace engine {

GUISkin::GUISkin()
    : box("box"),
      button("button"),
      label("label"),
      textField("textfield"),
      textArea("textarea"),
      toggle("toggle"),
      window("window"),
      scrollView("scrollview") {
    Color light(0.9f, 0.9f, 0.9f, 1.0f);
    box.padding = {4, 4, 4, 4};
    box.margin = {4, 4, 4, 4};
    box.alignment = TextAnchor::UpperCenter;
    box.normal.textColor = light;
    button.padding = {6, 6, 3, 3};
    button.margin = {4, 4, 4, 4};
    button.alignment = TextAnchor::MiddleCenter;
    button.normal.textColor = light;
    label.padding = {3, 3, 3, 3};
    label.margin = {4, 4, 4, 4};
    label.wordWrap = true;
    label.normal.textColor = light;
    textField.padding = {3, 3, 3, 3};
    textField.margin = {4, 4, 4, 4};
    textField.clipping = true;
    textField.normal.textColor = light;
    textArea = textField;
    textArea.name = "textarea";
    textArea.wordWrap = true;
    toggle.padding = {15, 0, 3, 0};
    toggle.margin = {4, 4, 4, 4};
    toggle.stretchWidth = false;
    toggle.normal.textColor = light;
    window.padding = {8, 8, 20, 8};
    window.alignment = TextAnchor::UpperCenter;
    window.normal.textColor = light;
    scrollView.stretchHeight = true;
}

const GUIStyle& GUISkin::GetStyle(std::string_view name) const {
    for (const GUIStyle* s : {&box, &button, &label, &textField, &textArea, &toggle, &window, &scrollView}) {
        if (runtime::EqualsIgnoreCaseAscii(s->name, name)) return *s;
    }
    return GUIStyle::none();
}

}  // namespace engine
