/*
 * Runs the payment selection page: shows the offered methods, remembers the player's choice and
 * reports commit or close to the purchase flow. Deserialize() connects the page's components,
 * Awake() adds the listeners, hides the toggles and restores the saved choice, and ReLoadUI() then
 * shows what the handler offers. Awake() has to come before ReLoadUI(), or it would hide the
 * toggles again. The handler is held weakly and locked for each use, so the page does not keep the
 * purchase flow alive.
 */
#include "Service/PaymentOptions/UIPayController.h"

#include "Analysis/AnalysisReport.h"
#include "Content/TemplateContext.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "UI/Button.h"
#include "UI/Text.h"
#include "UI/Toggle.h"

namespace zantrel {

namespace {

// Callers check the result, so the page also works without storage; the choice is then just not
// remembered.
std::shared_ptr<IRegisterDataStorage> Storage() {
    return ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
}

template <class T>
void SetShown(const std::shared_ptr<T>& component, bool shown) {
    if (!component) return;
    if (auto go = component->gameObject()) go->SetActive(shown);
}

// Looks at the object's own active flag, not at whether its parents are active.
template <class T>
bool Shown(const std::shared_ptr<T>& component) {
    if (!component) return false;
    auto go = component->gameObject();
    return go && go->activeSelf();
}

template <class T>
void Read(const runtime::Json& fields, const char* key, engine::TemplateContext& context, std::shared_ptr<T>& out) {
    // A missing or null field leaves the pointer as it was, which is why the page's components are
    // checked for null before use.
    auto it = fields.find(key);
    if (it != fields.end() && !it->is_null()) out = context.ComponentRef<T>(*it);
}

}  // namespace

void UIPayController::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    Read(fields, "priceText", context, priceText);
    Read(fields, "productNameText", context, productNameText);
    Read(fields, "sandboxToggle", context, sandboxToggle);
    Read(fields, "wechatToggle", context, wechatToggle);
    Read(fields, "alipayToggle", context, alipayToggle);
    Read(fields, "commitButton", context, commitButton);
    Read(fields, "closeButton", context, closeButton);
}

// 0 stands for WeChat Pay and 1 for Alipay, as Awake() reads them back.
void UIPayController::Remember(std::int32_t value) {
    if (auto storage = Storage()) storage->Set(kRecordSelectedKey, value);
}

void UIPayController::Awake() {
    // With nothing saved the default is 0, so WeChat Pay is preselected.
    if (auto storage = Storage()) recordSelected = storage->Get<std::int32_t>(kRecordSelectedKey, 0);
    if (closeButton) closeToken_ = closeButton->onClick().AddListener([this] { OnClosePageAction(); });
    if (commitButton) commitToken_ = commitButton->onClick().AddListener([this] { OnCommotAction(); });
    if (wechatToggle)
        wechatToken_ = wechatToggle->onValueChanged().AddListener([this](bool on) {
            // Reacts to switching on only; otherwise the toggle being switched off could overwrite
            // the new choice.
            if (on) Remember(0);
        });
    if (alipayToggle)
        alipayToken_ = alipayToggle->onValueChanged().AddListener([this](bool on) {
            if (on) Remember(1);
        });
    // The toggles start hidden, and ReLoadUI() brings back the offered ones. It has no case for
    // the sandbox toggle, which stays hidden.
    SetShown(sandboxToggle, false);
    SetShown(wechatToggle, false);
    SetShown(alipayToggle, false);
    // Any value other than 0 selects Alipay. Whether the method is offered is not known yet;
    // ReLoadUI() checks that.
    if (recordSelected != 0) {
        if (alipayToggle) alipayToggle->setIsOn(true);
    } else if (wechatToggle) {
        wechatToggle->setIsOn(true);
    }
}

void UIPayController::ReLoadUI() {
    auto handler = Handler.lock();
    // Without a handler the list is empty, so no toggle is shown by this call.
    const PaymentOptionList options = handler ? handler->LoadUIPaymentOptions() : PaymentOptionList{};
    for (const auto& option : options) {
        // Options of other classes, such as Google's, have no toggle here and are passed over.
        if (std::dynamic_pointer_cast<WeChatPaymentOption>(option))
            SetShown(wechatToggle, true);
        else if (std::dynamic_pointer_cast<AliPaymentOption>(option))
            SetShown(alipayToggle, true);
    }
    // A remembered method that is not offered gives way to the first one shown: committing
    // must pay with a method the player can see.
    const bool wechatOn = wechatToggle && wechatToggle->isOn();
    const bool alipayOn = alipayToggle && alipayToggle->isOn();
    // With 1 remembered and only WeChat Pay offered, alipayOn is true but its toggle is hidden, so
    // this is false: Alipay is switched off and WeChat Pay on. With both offered, Alipay stays
    // chosen.
    const bool chosenShown = (wechatOn && Shown(wechatToggle)) || (alipayOn && Shown(alipayToggle));
    if (!chosenShown) {
        if (Shown(wechatToggle)) {
            // Switched off without notifying, so the listeners hear only of the method that takes
            // over.
            if (alipayToggle) alipayToggle->SetIsOnWithoutNotify(false);
            wechatToggle->setIsOn(true);
        } else if (Shown(alipayToggle)) {
            if (wechatToggle) wechatToggle->SetIsOnWithoutNotify(false);
            alipayToggle->setIsOn(true);
        }
    }
    const auto product = handler ? handler->SelectProduct() : nullptr;
    // With no handler or no running purchase, the placeholders "0.00" and "unknown" are shown.
    if (priceText) priceText->setText(product ? product->DisplayPrice() : "0.00");
    if (productNameText) productNameText->setText(product ? product->Name() : "unknown");
}

void UIPayController::Start() { AnalysisReport::PageShow(kPageName); }

// WeChat Pay is tested first and wins if both toggles are on. With neither on, or with the handler
// gone, nothing is reported. The option passed on is a new object, not the one from the loaded
// list.
void UIPayController::OnCommotAction() {
    auto handler = Handler.lock();
    if (!handler) return;
    if (wechatToggle && wechatToggle->isOn())
        handler->OnPaymentExecuted(std::make_shared<WeChatPaymentOption>());
    else if (alipayToggle && alipayToggle->isOn())
        handler->OnPaymentExecuted(std::make_shared<AliPaymentOption>());
}

void UIPayController::OnClosePageAction() {
    if (auto handler = Handler.lock()) handler->OnCancelledFromUI();
}

// The listeners capture this, so they must be removed before the controller goes away; a later
// click would otherwise call into a destroyed object.
void UIPayController::OnDestroy() {
    if (closeButton) closeButton->onClick().RemoveListener(closeToken_);
    if (commitButton) commitButton->onClick().RemoveListener(commitToken_);
    if (wechatToggle) wechatToggle->onValueChanged().RemoveListener(wechatToken_);
    if (alipayToggle) alipayToggle->onValueChanged().RemoveListener(alipayToken_);
}

}  // namespace zantrel
