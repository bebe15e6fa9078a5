/*
 * Keeps one payment selection page and takes it through loading, showing and closing. Open()
 * stores the handler and Prepare() builds the page from its template, passes the handler to the
 * controller and has it fill in the page. The loaded flag is set last, so a failed attempt can be
 * repeated.
 */
#include "Service/PaymentOptions/PaymentSelectUI.h"

#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "Object.h"
#include "TypeRegistry.h"
#include "UI/UiTypes.h"
#include "Utils/IAPLogManager.h"

namespace zantrel {

namespace {

std::unique_ptr<PaymentSelectUI>& Slot() {
    static std::unique_ptr<PaymentSelectUI> instance;
    return instance;
}

void RegisterTypes() {
    engine::UiTypes::RegisterAll();
    // Checked each time: tests may clear the registry between runs.
    if (!engine::TypeRegistry::Contains("UIPayController"))
        engine::TypeRegistry::Register<UIPayController>("UIPayController");
}

}  // namespace

PaymentSelectUI& PaymentSelectUI::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<PaymentSelectUI>();
    return *slot;
}

void PaymentSelectUI::ResetInstance() { Slot().reset(); }

// The flag alone is not enough, as the engine can destroy the page without Close() being called.
bool PaymentSelectUI::IsLoaded() const { return _isLoaded && engine::IsAlive(page_.lock()); }

void PaymentSelectUI::Prepare() {
    // A page destroyed from outside (a scene load) does not block the next one.
    if (_isLoaded && !engine::IsAlive(page_.lock())) _isLoaded = false;
    if (_isLoaded) return;
    RegisterTypes();
    auto tpl = engine::Resources::Load<engine::Template>(kTemplatePath);
    std::shared_ptr<engine::GameObject> page;
    if (tpl) page = engine::Template::Instantiate(tpl);
    if (!page) {
        IAPLogManager::Manager()->LogError(std::string("支付方式选择页面加载失败 - ") + kTemplatePath);
        return;
    }
    page->setName(kInstanceName);
    // Held weakly: keeping this pointer does not keep a destroyed page's object in memory.
    page_ = page;
    _controller = page->GetComponent<UIPayController>();
    if (!_controller) {
        IAPLogManager::Manager()->LogError(std::string("支付方式选择页面缺少 UIPayController - ") + kTemplatePath);
        // Without its controller the page could not be used, so it is removed instead of being
        // left on screen.
        engine::Object::Destroy(page);
        return;
    }
    // Must come before ReLoadUI(), which asks the handler for the options and the product.
    _controller->Handler = _handler;
    _controller->ReLoadUI();
    _isLoaded = true;
}

void PaymentSelectUI::Open(std::shared_ptr<IPaymentUIHandler> handler) {
    _handler = std::move(handler);
    Prepare();
}

void PaymentSelectUI::Close() {
    if (!_isLoaded) return;
    if (auto page = page_.lock(); engine::IsAlive(page)) {
        // Hidden first, so the page is out of view whenever the engine carries out the destroy.
        page->SetActive(false);
        engine::Object::Destroy(page);
    }
    _controller.reset();
    page_.reset();
    _isLoaded = false;
}

}  // namespace zantrel
