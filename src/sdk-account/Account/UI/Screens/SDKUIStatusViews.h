#pragma once

#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/Models/AccountModels.h"
#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/ScreenSupport.h"
#include "Color.h"
#include "Configuration/IExtraConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace zantrel {

// Page 406: the account is in its deletion cooldown. The old layout (Overseas) has recall and
// switch buttons, the new one (Mainland) activeBtn and otherBtn. Template fields: oldView, newView,
// closeButton, contentLabel, recallButton, switchButton, activeBtn, otherBtn.
class SDKUICoolDownTipsView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Show() override;
    void ApplyPage(const LoginUIPage& page) override { Content = page.Extra; }
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::GameObject> oldView;
    std::shared_ptr<engine::GameObject> newView;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Text> contentLabel;
    std::shared_ptr<engine::Button> recallButton;
    std::shared_ptr<engine::Button> switchButton;
    std::shared_ptr<engine::Button> activeBtn;
    std::shared_ptr<engine::Button> otherBtn;
    std::string Content;

private:
    ButtonWiring wiring_;
};

// Page 401: login is restricted or the account banned. Template fields: closeButton, contentText,
// otherLoginButton, contactButton.
class SDKUILoginLimitView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Show() override;
    void ApplyPage(const LoginUIPage& page) override { Content = page.Extra; }
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Text> contentText;
    std::shared_ptr<engine::Button> otherLoginButton;
    std::shared_ptr<engine::Button> contactButton;
    std::string Content;

private:
    ButtonWiring wiring_;
};

// Page 403: a real-name placeholder (no caller opens it). Template fields: closeButton,
// nameInputField, idInputField, commitButton, otherLoginButton.
class SDKUIAntiAddictionView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::InputField> nameInputField;
    std::shared_ptr<engine::InputField> idInputField;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Button> otherLoginButton;

private:
    ToastUI toastUI_;
    ButtonWiring wiring_;
};

// Page 999: before a WeChat login, whether the player played the WeChat mini-game, which may be
// opened to carry the data over. Template fields: TipsPanel, tipsTitleText, tipsContentText,
// tipsCancelButton, tipsCreateButton, tipsBindButton, SyncDataPanel, syncTitleText,
// syncContentText, syncContentSmallText, syncCancelButton, syncConfirmButton, syncFinnishButton,
// enableBtnColor, disableBtnColor, syncToggle.
class SDKUIMiniGameSyncView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void ApplyPage(const LoginUIPage& page) override { LoginOptionsName = page.Extra; }
    void Show() override;

    void OnTipsCancel();
    void OnTipsCreate();
    void OnTipsBind();
    void OnSyncConfirm();
    void OnSyncCancel();
    void OnSyncFinish();
    const IMiniGameConfig* CurrentConfig() const { return currentView_.get(); }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::GameObject> TipsPanel;
    std::shared_ptr<engine::Text> tipsTitleText;
    std::shared_ptr<engine::Text> tipsContentText;
    std::shared_ptr<engine::Button> tipsCancelButton;
    std::shared_ptr<engine::Button> tipsCreateButton;
    std::shared_ptr<engine::Button> tipsBindButton;
    std::shared_ptr<engine::GameObject> SyncDataPanel;
    std::shared_ptr<engine::Text> syncTitleText;
    std::shared_ptr<engine::Text> syncContentText;
    std::shared_ptr<engine::Text> syncContentSmallText;
    std::shared_ptr<engine::Button> syncCancelButton;
    std::shared_ptr<engine::Button> syncConfirmButton;
    std::shared_ptr<engine::Button> syncFinnishButton;
    engine::Color enableBtnColor{0x2F / 255.0f, 0x86 / 255.0f, 0xF6 / 255.0f, 1};
    engine::Color disableBtnColor{0xBE / 255.0f, 0xBE / 255.0f, 0xBE / 255.0f, 1};
    std::shared_ptr<engine::Toggle> syncToggle;
    std::vector<std::shared_ptr<IExtraConfig>> ExtraConfigs;
    std::string LoginOptionsName;
    bool IsSyncDataClicked = false;

private:
    void UpdateView();
    void PostLoginOption();
    std::shared_ptr<IExtraConfig> currentConfig_;
    std::unique_ptr<IMiniGameConfig> currentView_;
    ButtonWiring wiring_;
};

// The gender and birthday form "TolvaSDK/UI/AdditionalInfoView/AdditionalInfoView" that the
// downloaded game code may open. Template fields: maleToggle, femaleToggle, dateButton, dateText,
// commitButton, nextTimeButton.
class SDKUIAdditionalInfoView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void OnCommit();
    void OnNextTime();
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Toggle> maleToggle;
    std::shared_ptr<engine::Toggle> femaleToggle;
    std::shared_ptr<engine::Button> dateButton;
    std::shared_ptr<engine::Text> dateText;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Button> nextTimeButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ButtonWiring wiring_;
};

// Opens and closes the additional info form; the caller sets the two actions. Main thread.
class AdditionalInfoView {
public:
    static constexpr const char* kTemplate = "TolvaSDK/UI/AdditionalInfoView/AdditionalInfoView";
    static constexpr const char* kName = "TolvaAdditionalInfoView";
    AdditionalInfoView() = delete;

    // "MALE" or "FEMALE" ticks that toggle (other values none); a non-empty date fills the date.
    static void Open(const std::string& gender, const std::string& date);
    static void Close();
    static bool IsLoaded();

    static inline std::function<void(const std::string& gender, const std::string& date)> OnCommitAction;
    static inline std::function<void()> OnNextTimeAction;
};

}  // namespace zantrel
