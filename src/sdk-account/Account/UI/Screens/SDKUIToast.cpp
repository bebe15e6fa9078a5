#include "Account/UI/Screens/SDKUIToast.h"

#include "Agreement/UI/DialogSupport.h"
#include "GameObject.h"
#include "Mathf.h"
#include "Routine.h"
#include "Time.h"
#include "UI/CanvasGroup.h"
#include "UI/LayoutRebuilder.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"
#include "UI/UiJson.h"
#include "UI/VerticalLayoutGroup.h"
#include "Utf.h"

namespace zantrel {

namespace {

// alpha = start + (end - start) * clamp((now - startTime) / duration, 0, 1), on game time.
engine::Routine Fade(std::shared_ptr<engine::CanvasGroup> group, float from, float to, float duration) {
    if (!group) co_return;
    if (duration <= 0.0f) {
        group->setAlpha(to);
        co_return;
    }
    const float startTime = engine::Time::time();
    while (true) {
        const float t = std::clamp((engine::Time::time() - startTime) / duration, 0.0f, 1.0f);
        const float alpha = from + (to - from) * t;
        if (t >= 1.0f) {
            group->setAlpha(to);
            co_return;
        }
        group->setAlpha(alpha);
        co_await engine::NextFrame();
    }
}

engine::Routine Cycle(std::weak_ptr<SDKUIToast> weak, float duration) {
    co_await engine::NextFrame();
    {
        auto toast = weak.lock();
        if (!toast) co_return;
        if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(toast->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    co_await engine::NextFrame();
    auto toast = weak.lock();
    if (!toast) co_return;
    const float fade = toast->fadeDuration;
    auto group = toast->canvasGroup;
    toast.reset();
    co_await Fade(group, 0.0f, 1.0f, fade);
    co_await engine::WaitForSeconds(duration);
    co_await Fade(group, 1.0f, 0.0f, fade);
    if (auto done = weak.lock()) engine::Object::Destroy(done->gameObject());
}

}  // namespace

std::string SDKUIToast::CutText(const std::string& text, int maxLength) {
    if (maxLength < 0 || runtime::Utf16Length(text) <= static_cast<size_t>(maxLength)) return text;
    return runtime::Utf16Substring(text, 0, static_cast<size_t>(maxLength)) + "...";
}

void SDKUIToast::InitNew(const std::string& text, float duration) {
    DialogSupport::SetShown(oldToastModule, false);
    DialogSupport::SetShown(newToastModule, true);
    if (newToastLabel) newToastLabel->setText(CutText(text, maxTextLength));
    StartCycle(duration);
}

void SDKUIToast::Init(const std::string& text, float duration, engine::TextAnchor position, SDKToastStyle style) {
    DialogSupport::SetShown(newToastModule, false);
    DialogSupport::SetShown(oldToastModule, true);
    if (label) label->setText(CutText(text, maxTextLength));
    if (verticalLayoutGroup) verticalLayoutGroup->setChildAlignment(position);
    DialogSupport::SetShown(successLogo, style == SDKToastStyle::Success);
    DialogSupport::SetShown(failLogo, style == SDKToastStyle::Fail);
    StartCycle(duration);
}

void SDKUIToast::StartCycle(float duration) {
    StopRoutine(cycle_);
    if (canvasGroup) canvasGroup->setAlpha(0.0f);
    cycle_ = StartRoutine(Cycle(std::static_pointer_cast<SDKUIToast>(shared_from_this()), duration));
}

void SDKUIToast::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "canvasGroup", context, canvasGroup);
    DialogSupport::ReadComponent(fields, "verticalLayoutGroup", context, verticalLayoutGroup);
    DialogSupport::ReadObject(fields, "failLogo", context, failLogo);
    DialogSupport::ReadObject(fields, "successLogo", context, successLogo);
    DialogSupport::ReadComponent(fields, "label", context, label);
    engine::UiJson::Read(fields, "fadeDuration", fadeDuration);
    DialogSupport::ReadObject(fields, "oldToastModule", context, oldToastModule);
    DialogSupport::ReadObject(fields, "newToastModule", context, newToastModule);
    DialogSupport::ReadComponent(fields, "newToastLabel", context, newToastLabel);
    engine::UiJson::Read(fields, "maxTextLength", maxTextLength);
}

}  // namespace zantrel
