#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "Service/PaymentOptions/IPaymentUIHandler.h"
#include "UI/UIEvent.h"

#include <cstdint>
#include <memory>

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace zantrel {

// The selection page's behaviour: price and name, a WeChat Pay and an Alipay toggle shown for
// the offered methods, commit and close. The choice is remembered in the SDK storage under
// "iap.selected.type" (0 WeChat Pay, 1 Alipay). Template fields: priceText, productNameText,
// sandboxToggle, wechatToggle, alipayToggle, commitButton, closeButton. Main thread.
class UIPayController final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static constexpr const char* kRecordSelectedKey = "iap.selected.type";
    static constexpr const char* kPageName = "支付方式选择";

    // Shows the toggles of the handler's options, the product's price and name.
    void ReLoadUI();
    void OnCommotAction();
    void OnClosePageAction();

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Text> priceText;
    std::shared_ptr<engine::Text> productNameText;
    std::shared_ptr<engine::Toggle> sandboxToggle;
    std::shared_ptr<engine::Toggle> wechatToggle;
    std::shared_ptr<engine::Toggle> alipayToggle;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Button> closeButton;

    std::int32_t recordSelected = 0;
    std::weak_ptr<IPaymentUIHandler> Handler;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Remember(std::int32_t value);

    engine::UIEvent<>::Token closeToken_ = 0;
    engine::UIEvent<>::Token commitToken_ = 0;
    engine::UIEvent<bool>::Token wechatToken_ = 0;
    engine::UIEvent<bool>::Token alipayToken_ = 0;
};

}  // namespace zantrel
