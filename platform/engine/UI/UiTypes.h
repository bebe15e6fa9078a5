#pragma once

namespace engine {

// Makes the UI known to the rest of the engine: GameObject::Create(..., TransformKind::Rect)
// and templates' "RectTransform" transforms get a RectTransform, and the component types are
// registered by name for templates and AddComponent("..."): RectTransform, Canvas, CanvasScaler,
// CanvasGroup, GraphicRaycaster, Text, Image, RawImage, Button, Toggle, ToggleGroup, InputField,
// ScrollRect, VerticalLayoutGroup, HorizontalLayoutGroup, GridLayoutGroup, LayoutElement,
// ContentSizeFitter, RectMask2D, Mask, EventTrigger, EventSystem, StandaloneInputModule, the rich-text
// label "RichText.RichLabel" (with its property "text"); and the
// data-asset kinds "Sprite" and "Texture2D". Call once at start-up (the client, and tests);
// calling again does nothing.
class UiTypes {
public:
    UiTypes() = delete;
    static void RegisterAll();
};

}  // namespace engine
