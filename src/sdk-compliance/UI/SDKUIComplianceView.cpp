#include "UI/SDKUIComplianceView.h"

#include "Account/Analysis/InnerAnalysis.h"
#include "Account/UI/LoginUI.h"
#include "Agreement/UI/DialogSupport.h"
#include "Format.h"
#include "GameObject.h"
#include "Service/IRealnameAuthentication.h"
#include "TypeRegistry.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "UI/SDKUIComplianceCommitHandler.h"
#include "UI/UiTypes.h"
#include "Utf.h"

namespace zantrel {

namespace {

constexpr const char* kCommitButton = "提交验证";
constexpr const char* kSwitchButton = "切换账号";

template <class T>
void RegisterType(const char* name) {
    if (!engine::TypeRegistry::Contains(name)) engine::TypeRegistry::Register<T>(name);
}

}  // namespace

void SDKUIComplianceView::RegisterTypes() {
    engine::UiTypes::RegisterAll();
    RegisterType<SDKUIComplianceView>("SDKUIComplianceView");
    RegisterType<SDKUIComplianceCommitHandler>("SDKUIComplianceCommitHandler");
}

void SDKUIComplianceView::Awake() {
    toastUI = std::make_shared<ToastUI>();
    DialogSupport::EnsureEventSystem(*this);
    std::weak_ptr<SDKUIComplianceView> weak = std::static_pointer_cast<SDKUIComplianceView>(shared_from_this());
    if (commitButton)
        commitButton->onClick().AddListener([weak] {
            if (auto self = weak.lock()) self->OnCommitAction();
        });
    if (switchButton)
        switchButton->onClick().AddListener([weak] {
            if (auto self = weak.lock()) self->OnSwitchAction();
        });
}

void SDKUIComplianceView::Start() { InnerAnalysis::ReportPageShow(PageName); }

void SDKUIComplianceView::OnDestroy() {
    if (commitButton) commitButton->onClick().RemoveAllListeners();
    if (switchButton) switchButton->onClick().RemoveAllListeners();
    RealnameAuthImpl.reset();
}

void SDKUIComplianceView::SetSwitchShown(bool shown) { DialogSupport::SetShown(switchButton, shown); }

void SDKUIComplianceView::OnCommitAction() {
    const std::string name = nameInputField ? runtime::Trim(nameInputField->text()) : "";
    const std::string idNumber = idInputField ? runtime::Trim(idInputField->text()) : "";
    InnerAnalysis::ReportButtonClick(PageName, kCommitButton, "", true);
    if (runtime::Utf16Length(idNumber) != 18) {
        toastUI->Warning("请输入正确的身份证号码", 1.0f);
        return;
    }
    auto impl = RealnameAuthImpl.lock();
    if (!impl) return;
    if (commitHandler) commitHandler->LockState();
    SetSwitchShown(false);
    std::weak_ptr<SDKUIComplianceView> weak = std::static_pointer_cast<SDKUIComplianceView>(shared_from_this());
    ResultCallable<RealnameCerResult> callable(
        [weak](const RealnameCerResult& model) {
            runtime::Json json;
            to_json(json, model);
            InnerAnalysis::ReportButtonClickResClear(200, json.dump());
            auto self = weak.lock();
            if (!self || !engine::IsAlive(self->gameObject())) return;
            const auto status = model.NppaStatus();
            if (status != RealnameCerType::Success && status != RealnameCerType::Waiting) {
                self->toastUI->Warning("认证失败", 1.0f);
                return;
            }
            if (auto impl = self->RealnameAuthImpl.lock()) impl->OnSuccessAuth();
        },
        [weak](const ServiceError& error) {
            if (auto self = weak.lock())
                self->toastUI->Warning(runtime::Format("认证失败：[{0}] {1}", error.Code(), error.Message()), 1.0f);
            InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
        },
        [weak] {
            // The view may be gone already (a success closes it).
            auto self = weak.lock();
            if (!self || !engine::IsAlive(self->gameObject())) return;
            if (self->commitHandler) self->commitHandler->UnlockState();
            self->SetSwitchShown(true);
        });
    impl->CommitInfoAuth(name, idNumber, std::move(callable));
}

void SDKUIComplianceView::OnSwitchAction() {
    InnerAnalysis::ReportButtonClick(PageName, kSwitchButton, "", false);
    if (auto impl = RealnameAuthImpl.lock()) impl->SwitchOtherAccount();
}

void SDKUIComplianceView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "nameInputField", context, nameInputField);
    DialogSupport::ReadComponent(fields, "idInputField", context, idInputField);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadComponent(fields, "switchButton", context, switchButton);
    DialogSupport::ReadComponent(fields, "commitHandler", context, commitHandler);
}

}  // namespace zantrel
