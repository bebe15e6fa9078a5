/*
 * Shows the chart's ruler values and its legend entries, tolerating template parts that are
 * absent.
 */
#include "GameObject.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawRulerBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawTitleBox.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/Image.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

void DrawRulerBox::SetValue(int value) {
    // An unchanged value skips the text update, which matters because the chart passes every label
    // its value on each redraw. A hidden label ignores values, and nothing here shows it again.
    if (isHide_ || value == nowValue_) return;
    nowValue_ = value;
    if (txtRule) txtRule->setText(std::to_string(value));
}

void DrawRulerBox::HideTxt() {
    isHide_ = true;
    if (txtRule && txtRule->gameObject()) txtRule->gameObject()->SetActive(false);
}

void DrawRulerBox::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "txtRule", context, txtRule);
}

void DrawTitleBox::SetInfo(const std::string& info, const engine::Color& color) {
    // Stored apart from the image, so the entry has its colour even when titleImg is missing.
    useColor_ = color;
    if (txtTitle) txtTitle->setText(info);
    if (titleImg) titleImg->setColor(color);
}

void DrawTitleBox::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "txtTitle", context, txtTitle);
    ConsoleFields::Component(fields, "titleImg", context, titleImg);
}

}  // namespace zantrel::perfanalyzer
