#include "UI/UiTypes.h"

#include "Content/DataAssetTypes.h"
#include "TypeRegistry.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/CanvasScaler.h"
#include "UI/ContentSizeFitter.h"
#include "UI/EventSystem.h"
#include "UI/EventTrigger.h"
#include "UI/GraphicRaycaster.h"
#include "UI/GridLayoutGroup.h"
#include "UI/HorizontalLayoutGroup.h"
#include "UI/Image.h"
#include "UI/InputField.h"
#include "UI/LayoutElement.h"
#include "UI/Mask.h"
#include "UI/RawImage.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/RichLabel.h"
#include "UI/ScrollRect.h"
#include "UI/Sprite.h"
#include "UI/StandaloneInputModule.h"
#include "UI/Text.h"
#include "UI/Texture2D.h"
#include "UI/Toggle.h"
#include "UI/ToggleGroup.h"
#include "UI/VerticalLayoutGroup.h"

namespace engine {

void UiTypes::RegisterAll() {
    Transform::SetFactory(TransformKind::Rect, [] { return std::make_shared<RectTransform>(); });
    // Registering again would only log replacement warnings.
    if (TypeRegistry::TypeOf("Canvas") == std::type_index(typeid(Canvas))) return;
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<RichLabel>(RichLabel::kTypeName);
    TypeRegistry::RegisterProperty(RichLabel::kTypeName, "text",
                                   [](const Component& c) { return static_cast<const RichLabel&>(c).text(); });
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<RawImage>("RawImage");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<ToggleGroup>("ToggleGroup");
    TypeRegistry::Register<InputField>("InputField");
    TypeRegistry::Register<ScrollRect>("ScrollRect");
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    TypeRegistry::Register<LayoutElement>("LayoutElement");
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    TypeRegistry::Register<RectMask2D>("RectMask2D");
    TypeRegistry::Register<Mask>("Mask");
    TypeRegistry::Register<EventTrigger>("EventTrigger");
    TypeRegistry::Register<EventSystem>("EventSystem");
    TypeRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
    DataAssetTypes::Register<Sprite>("Sprite");
    DataAssetTypes::Register<Texture2D>("Texture2D");
}

}  // namespace engine
