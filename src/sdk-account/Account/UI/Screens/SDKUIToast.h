#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "RoutineHandle.h"
#include "UI/TextAnchor.h"

#include <memory>
#include <string>

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
class VerticalLayoutGroup;
}  // namespace engine

namespace zantrel {

// The style of an old-style toast's logo.
enum class SDKToastStyle { Normal = 0, Success = 1, Fail = 2 };

// One toast on the screen: fades in, stays for its time of game time, fades out and destroys
// its object. The new style shows one label; the old style a label with a success or failure
// logo. Texts longer than maxTextLength UTF-16 units are cut there (never inside a code point)
// and end in "...". Template fields: canvasGroup, verticalLayoutGroup, failLogo, successLogo,
// label, fadeDuration, oldToastModule, newToastModule, newToastLabel, maxTextLength. Main thread.
class SDKUIToast final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static std::string CutText(const std::string& text, int maxLength);

    void InitNew(const std::string& text, float duration);
    void Init(const std::string& text, float duration, engine::TextAnchor position, SDKToastStyle style);

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::CanvasGroup> canvasGroup;
    std::shared_ptr<engine::VerticalLayoutGroup> verticalLayoutGroup;
    std::shared_ptr<engine::GameObject> failLogo;
    std::shared_ptr<engine::GameObject> successLogo;
    std::shared_ptr<engine::Text> label;
    float fadeDuration = 0.3f;
    std::shared_ptr<engine::GameObject> oldToastModule;
    std::shared_ptr<engine::GameObject> newToastModule;
    std::shared_ptr<engine::Text> newToastLabel;
    int maxTextLength = 300;

private:
    void StartCycle(float duration);
    engine::RoutineHandle cycle_;
};

// The older toast "CoreUI/Toast": a label with an optional warning icon, faded in and out like
// SDKUIToast. Template fields: canvasGroup, warningIcon, label, fadeDuration. Main thread.
class TUIToast final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Show(const std::string& text, float duration, bool warning);
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::CanvasGroup> canvasGroup;
    std::shared_ptr<engine::GameObject> warningIcon;
    std::shared_ptr<engine::Text> label;
    float fadeDuration = 0.3f;

private:
    engine::RoutineHandle cycle_;
};

// Each call a new instance "TolvaUIToast" of "CoreUI/Toast" that goes when done.
class TolvaUIToast {
public:
    static constexpr const char* kTemplate = "CoreUI/Toast";
    void Show(const std::string& message, float duration) const;
    void ShowWarning(const std::string& message, float duration) const;
};

}  // namespace zantrel
