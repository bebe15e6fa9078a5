#pragma once

#include "Account/UI/LoginUIHandlers.h"
#include "Account/UI/Screens/ScreenSupport.h"
#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "UI/IEventTarget.h"
#include "UI/IPointerClickHandler.h"
#include "UI/InputField.h"
#include "UI/UIEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace zantrel {

// Add-ons of an input field on the same object: a clear button shown while the field holds text,
// a history button raising onRecordButtonClick, and eye buttons that mask and reveal the value.
// Template fields: enableClear, clearButton, enableRecord, recordButton, enableEye, openEyeButton,
// closeEyeButton, contentType, onRecordButtonClick (calls). Main thread.
class ZTInputFieldExtension final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void SetInputFieldContent(const std::string& value);
    void UpdateMeunItemRecord(bool enableRecord);
    void OnOpenEye();
    void OnCloseEye();

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    bool enableClear = false;
    std::shared_ptr<engine::Button> clearButton;
    bool enableRecord = false;
    std::shared_ptr<engine::Button> recordButton;
    bool enableEye = false;
    std::shared_ptr<engine::Button> openEyeButton;
    std::shared_ptr<engine::Button> closeEyeButton;
    engine::InputField::ContentType contentType = engine::InputField::ContentType::Standard;
    engine::UIEvent<> onRecordButtonClick;
    std::shared_ptr<engine::InputField> inputField;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void UpdateClear();
    void ShowEyes(bool masked);
    engine::UIEvent<std::string>::Token valueToken_ = 0;
    ButtonWiring wiring_;
};

// Copies a change of any listed field into all of them. Template field: inputFields.
class ZTInputFieldSyncValueChangeHandler final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
    std::vector<std::shared_ptr<engine::InputField>> inputFields;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<engine::UIEvent<std::string>::Token> tokens_;
};

class SDKUIRecordItem;

// The typed-account history list: entries from the handler's GetAccounts, newest first; choosing
// one raises onSelectRecord and hides the list; removing the last raises onRemoveAllItem. Methods
// for template calls: "Show", "Hide". Template fields: scrollContent, itemPerfab (the entry
// template's path), background (a ZTUIBackgroundHandler whose click hides the list).
class ZTInputRecordScrollView final : public engine::Behaviour,
                                      public engine::ISerializableComponent,
                                      public engine::IEventTarget {
public:
    void Show();
    void Hide();
    const std::vector<std::shared_ptr<SDKUIRecordItem>>& Entries() const { return contentList; }

    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& argument) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Transform> scrollContent;
    std::string itemPerfab;
    engine::UIEvent<std::string> onSelectRecord;
    engine::UIEvent<> onRemoveAllItem;
    std::vector<std::shared_ptr<SDKUIRecordItem>> contentList;
    ILoginUIHandler* Handler = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Remove(const std::shared_ptr<SDKUIRecordItem>& item, const std::string& name);
    void DestroyEntries();
    std::shared_ptr<engine::GameObject> background_;
};

// One entry of the history list. Template fields: titleLabel, selectButton, removeButton.
class SDKUIRecordItem final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Setup(const std::string& title);
    const std::string& Title() const { return title_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Text> titleLabel;
    std::shared_ptr<engine::Button> selectButton;
    std::shared_ptr<engine::Button> removeButton;
    std::function<void(const std::string&)> onSelectedAction;
    std::function<void(const std::shared_ptr<SDKUIRecordItem>&, const std::string&)> onRemoveAction;

protected:
    void OnDestroy() override;

private:
    std::string title_;
    ButtonWiring wiring_;
};

// A pointer click on its object raises onClick.
class ZTUIBackgroundHandler final : public engine::Behaviour,
                                    public engine::ISerializableComponent,
                                    public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
    engine::UIEvent<> onClick;
};

// A marker for layouts that scale their container; no behaviour.
class ZTUIContainerAutoScale final : public engine::Behaviour {};

// Replaces its image's picture with "TolvaCustomRes/" + ImgName when the game ships one.
// Template fields: image, ImgName.
class ZTUIImageReplaceHanlder final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static constexpr const char* kFolder = "TolvaCustomRes/";
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Image> image;
    std::shared_ptr<engine::Sprite> loaded;
    std::string ImgName;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zantrel
