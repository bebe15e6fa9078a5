/*
 * Fills a toast's labels, then runs one routine that fades it in, holds it, fades it out and
 * destroys its object. The show calls pick the visible parts and set the text before they start
 * the shared Cycle, so its layout pass measures the new text. Every toast keeps the handle of its
 * cycle, and a second call on the same toast stops the old cycle first. The routine holds the
 * toast weakly, so a toast removed early is not kept alive by it. TolvaUIToast goes through
 * ShowOldToast, which logs the message when no toast can be made.
 */
#include "Account/UI/Screens/SDKUIToast.h"

#include "Account/AccountLogger.h"
#include "Agreement/UI/DialogSupport.h"
#include "Account/UI/Screens/AccountScreens.h"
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
    // Without a canvas group a fade takes no time, but Cycle still waits out the duration and
    // destroys the toast.
    if (!group) co_return;
    // Jumps to the end value, since a duration of 0 would make the first division below 0 / 0.
    if (duration <= 0.0f) {
        group->setAlpha(to);
        co_return;
    }
    const float startTime = engine::Time::time();
    while (true) {
        // With a duration of 0.3, t is 0.5 after 0.15 s, so a fade from 1 to 0 stands at alpha
        // 0.5. A late frame at 0.4 s is clamped to 1 and ends the fade.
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

// Both toasts: one frame, a layout pass and one more frame for the new style, fade in, stay
// for the duration of game time, fade out, destroy the toast's object.
engine::Routine Cycle(std::weak_ptr<engine::Behaviour> weak, std::shared_ptr<engine::CanvasGroup> group, float fade,
                      float duration, bool relayout) {
    co_await engine::NextFrame();
    if (relayout) {
        auto toast = weak.lock();
        if (!toast) co_return;
        if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(toast->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        // Dropped before the wait: a local of a routine lives on across co_await and would keep
        // the toast alive for that frame.
        toast.reset();
        co_await engine::NextFrame();
    }
    // The toast may have gone during the waits above. From here on the fades need only the group,
    // which the routine owns, and the toast is looked up again at the end.
    if (weak.expired()) co_return;
    co_await Fade(group, 0.0f, 1.0f, fade);
    // The duration counts the time at full alpha only: 2 s with fades of 0.3 s keeps the toast for
    // about 2.6 s.
    co_await engine::WaitForSeconds(duration);
    co_await Fade(group, 1.0f, 0.0f, fade);
    if (auto done = weak.lock()) engine::Object::Destroy(done->gameObject());
}

}  // namespace

// A negative maxLength means no limit. The dots come on top of the limit: with 5, "abcde" stays as
// it is and "abcdefg" becomes "abcde...", 8 units long. With 0 a non-empty text becomes just
// "...".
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

// The position is the child alignment of the layout group, so it has no effect without one. Normal
// style hides both logos, which also clears the logo of an earlier call.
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
    // An older cycle left running would write the same alpha and destroy the object while the new
    // message is still up.
    StopRoutine(cycle_);
    // Cycle waits at least one frame before its first fade, and the toast would show at full alpha
    // until then.
    if (canvasGroup) canvasGroup->setAlpha(0.0f);
    // Needs a toast already owned by a shared_ptr, or shared_from_this fails. Both styles of this
    // class ask for the layout pass; TUIToast does not.
    cycle_ = StartRoutine(Cycle(std::static_pointer_cast<engine::Behaviour>(shared_from_this()), canvasGroup,
                                fadeDuration, duration, true));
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

// Unlike SDKUIToast, the text is shown uncut.
void TUIToast::Show(const std::string& text, float duration, bool warning) {
    DialogSupport::SetShown(warningIcon, warning);
    if (label) label->setText(text);
    StopRoutine(cycle_);
    if (canvasGroup) canvasGroup->setAlpha(0.0f);
    cycle_ = StartRoutine(Cycle(std::static_pointer_cast<engine::Behaviour>(shared_from_this()), canvasGroup,
                                fadeDuration, duration, false));
}

void TUIToast::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "canvasGroup", context, canvasGroup);
    DialogSupport::ReadObject(fields, "warningIcon", context, warningIcon);
    DialogSupport::ReadComponent(fields, "label", context, label);
    engine::UiJson::Read(fields, "fadeDuration", fadeDuration);
}

namespace {

void ShowOldToast(const std::string& message, float duration, bool warning) {
    auto go = AccountScreens::Instantiate(TolvaUIToast::kTemplate, "TolvaUIToast");
    auto toast = go ? go->GetComponent<TUIToast>() : nullptr;
    if (!toast) {
        // An instance without the component has no cycle to remove it, so it is destroyed here.
        if (go) engine::Object::Destroy(go);
        AccountLogger::Info("Toast: " + message);
        return;
    }
    // No reference is kept, as the toast's own cycle destroys it. Messages sent in quick
    // succession each get a toast and can overlap.
    toast->Show(message, duration, warning);
}

}  // namespace

void TolvaUIToast::Show(const std::string& message, float duration) const { ShowOldToast(message, duration, false); }
void TolvaUIToast::ShowWarning(const std::string& message, float duration) const {
    ShowOldToast(message, duration, true);
}

}  // namespace zantrel
