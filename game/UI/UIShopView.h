#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class Template;
}  // namespace engine

namespace zantrel {
class CsvRow;
class OrderContext;
}  // namespace zantrel

namespace grintax {

// The shop panel (template UI/Shop/UIShop): one button per row of its table (field "table"; the
// columns id, name, price in fen), named "Buy_<id>" under "Products" and labelled with the name
// and price. A press buys the product through the payment handler and logs each stage as
// "[Game] 支付<stage>: <order>" (触发, 已下单, 支付中, 完成, 失败).
class UIShopView : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    // The order context of a product: its five callbacks log the stages.
    static std::shared_ptr<zantrel::OrderContext> MakeOrder(const std::string& id, const std::string& name, int price);
    static std::string PriceText(int price);

protected:
    void Start() override;

private:
    void OnRows(const std::shared_ptr<const std::vector<zantrel::CsvRow>>& rows,
                const std::shared_ptr<engine::Template>& item);

    std::string table_ = "Assets/Bundle/Configs/Game/Shop";
};

}  // namespace grintax
