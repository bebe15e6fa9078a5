#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "Localization/SystemLanguage.h"
#include "ScreenOrientation.h"
#include "UI/IEventTarget.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
class LayoutGroup;
class Text;
}  // namespace engine

namespace zantrel {

class IRegisterLocalization;

// The agreement dialog with a language menu (shipped beside the mainland dialog; the loader does
// not use it). A language chosen here lasts while the dialog is shown. Buttons reach it by
// method name: "AgreeAction", "FirstDisagreeAction", "SecondDisagreeAction", "BackMainPage",
// "GotoCheckPage", "OnSwitchLanguageAction", "SwitchChineseLanguage",
// "SwitchChineseTraditionalLanguage", "SwitchEnglishLanguage", "SwitchRussianLanguage".
// Template fields: the references below by their names. Main thread.
class SDKUIAgreementView final : public engine::Behaviour,
                                 public engine::ISerializableComponent,
                                 public engine::IEventTarget {
public:
    static constexpr int kPortraitMargin = 44;
    static constexpr int kLandscapeMargin = 240;

    // The localization module from the registry, or none.
    static std::shared_ptr<IRegisterLocalization> Localization();

    void SwitchChineseLanguage();
    void SwitchChineseTraditionalLanguage();
    void SwitchEnglishLanguage();
    void SwitchRussianLanguage();
    void OnSwitchLanguageAction();
    void AgreeAction();
    void FirstDisagreeAction();
    void SecondDisagreeAction();
    void GotoCheckPage();
    void BackMainPage();

    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& argument) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::LayoutGroup> layoutGroup;
    std::shared_ptr<engine::GameObject> firstView;
    std::shared_ptr<engine::GameObject> firstPortraitButtonGroup;
    std::shared_ptr<engine::GameObject> firstLandscapeButtonGroup;
    std::shared_ptr<engine::GameObject> secondView;
    std::shared_ptr<engine::GameObject> secondPortraitButtonGroup;
    std::shared_ptr<engine::GameObject> secondLandscapeButtonGroup;
    std::shared_ptr<engine::Text> titleLabel;
    std::shared_ptr<engine::Text> updatedTitleLabel;
    std::shared_ptr<engine::Text> contentText;
    std::shared_ptr<engine::Text> updatedContentText;
    std::shared_ptr<engine::Text> secondTitleLabel;
    std::shared_ptr<engine::Text> secondContentText;
    std::shared_ptr<engine::Text> languageBtnText;
    std::shared_ptr<engine::Text> agreePortraitBtnText;
    std::shared_ptr<engine::Text> cancelPortraitBtnText;
    std::shared_ptr<engine::Text> agreeLandscapeBtnText;
    std::shared_ptr<engine::Text> cancelLandscapeBtnText;
    std::shared_ptr<engine::Text> backPortraitBtnText;
    std::shared_ptr<engine::Text> secondCancelPortraitBtnText;
    std::shared_ptr<engine::Text> backLandscapeBtnText;
    std::shared_ptr<engine::Text> secondCancelLandscapeBtnText;
    std::shared_ptr<engine::GameObject> languageOptions;
    engine::ScreenOrientation _currentOrientation = engine::ScreenOrientation::Portrait;
    SystemLanguage _currentLanguage = SystemLanguage::Unknown;
    std::function<void()> OnAgreeAction;
    std::function<void()> OnDisagreeAction;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyOrientation(engine::ScreenOrientation orientation);
    void SwitchLanguage(SystemLanguage language);
};

}  // namespace zantrel
