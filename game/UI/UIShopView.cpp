#include "UIShopView.h"

#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Scripts/Asset/AssetCsvManager.h"
#include "Scripts/Asset/AssetManager.h"
#include "TolvaIAP/PaymentHandler.h"
#include "Transform.h"
#include "UI/Button.h"
#include "UI/Text.h"

namespace grintax {

namespace {

template <class T>
std::weak_ptr<T> WeakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace

void UIShopView::Deserialize(const runtime::Json& fields, engine::TemplateContext&) {
    if (auto it = fields.find("table"); it != fields.end()) table_ = it->get<std::string>();
}

std::string UIShopView::PriceText(int price) {
    std::string cents = std::to_string(price % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return "￥" + std::to_string(price / 100) + "." + cents;
}

std::shared_ptr<zantrel::OrderContext> UIShopView::MakeOrder(const std::string& id, const std::string& name,
                                                             int price) {
    auto context = std::make_shared<zantrel::OrderContext>();
    auto& info = *context->OrderInfo;
    info.playerId = zantrel::PaymentHandler::Instance().PlayerId();
    info.playerName = "player";
    info.serverName = "demo";
    info.productId = id;
    info.productName = name;
    info.productPrice = price;
    auto log = [](const char* stage) {
        return [stage](zantrel::OrderInfo& order) {
            engine::Debug::Log(std::string("[Game] 支付") + stage + ": " + order.ToString());
        };
    };
    context->OnPaymentTrigger = log("触发");
    context->OnPaymentCreatedOrder = log("已下单");
    context->OnPaymentProcessing = log("支付中");
    context->OnPaymentCompleted = log("完成");
    context->OnPaymentFailed = log("失败");
    return context;
}

void UIShopView::Start() {
    auto self = WeakSelf(this);
    const std::string table = table_;
    zantrel::AssetManager::LoadUI("ShopItem", [self, table](std::shared_ptr<engine::Template> item) {
        zantrel::AssetCsvManager::GetAllCsvRows(table,
                                                [self, item](std::shared_ptr<const std::vector<zantrel::CsvRow>> rows) {
                                                    if (auto shop = self.lock(); engine::IsAlive(shop))
                                                        shop->OnRows(rows, item);
                                                });
    });
}

void UIShopView::OnRows(const std::shared_ptr<const std::vector<zantrel::CsvRow>>& rows,
                        const std::shared_ptr<engine::Template>& item) {
    auto products = transform()->Find("Products");
    if (!rows || !item || !products) {
        engine::Debug::LogError("[Game] 商城加载失败: " + table_);
        return;
    }
    for (const auto& row : *rows) {
        const std::string id = zantrel::AssetCsvManager::GetCsvRowValue(row, "id").value_or("");
        const std::string name = zantrel::AssetCsvManager::GetCsvRowValue(row, "name").value_or(id);
        const int price =
            zantrel::AssetCsvManager::ParseValue<int32_t>(zantrel::AssetCsvManager::GetCsvRowValue(row, "price"));
        if (id.empty() || price <= 0) continue;
        auto go = engine::Template::Instantiate(item, products);
        if (!go) continue;
        go->setName("Buy_" + id);
        if (auto label = go->GetComponentInChildren<engine::Text>(true)) label->setText(name + " " + PriceText(price));
        if (auto button = go->GetComponent<engine::Button>())
            button->onClick().AddListener([id, name, price] {
                if (!zantrel::PaymentHandler::Instance().Purchase(MakeOrder(id, name, price)))
                    engine::Debug::LogWarning("[Game] 支付未发起: " + id);
            });
    }
    engine::Debug::Log("[Game] 商城已打开: " + std::to_string(rows->size()) + " 件商品");
}

}  // namespace grintax
