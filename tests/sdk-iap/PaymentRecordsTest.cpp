/*
 * Checks the value side of the SDK with no fixture, server or frames: JSON is read into products,
 * receipts and order answers, orders are turned into request bodies, pay items into payment
 * options, and charge events into report properties. Most results are compared as dumped text, so
 * key order and the choice between number and text count as part of the form. Two tests change
 * static state, the open id and the report callback, and put it back before they end.
 */
#include "Analysis/AnalysisReport.h"
#include "Bridge/Android/AndroidSdkService.h"
#include "Error/TolvaIAPError.h"
#include "Model/IAPCreateOrderRespone.h"
#include "Model/IAPOrder.h"
#include "Model/IAPReceipt.h"
#include "Service/Network/Request/MiniGameRequests.h"
#include "Service/Network/Request/PostCreateTolvaOrder.h"
#include "Service/TolvaIAP.h"
#include "Service/Network/Request/PostVerifyTolvaOrder.h"
#include "Service/PaymentOptions/PaymentOptions.h"

#include <gtest/gtest.h>

namespace zantrel::test {
namespace {

using runtime::Json;

TEST(PaymentRecordsTest, ProductPricesAndDisplayTexts) {
    // Prices are whole hundredths: 600 shows as ￥6.00 unless the JSON brings its own displayPrice,
    // which is then used as it stands. A missing currencyCode reads as CNY, and a negative price
    // becomes 0.
    struct Case {
        Json json;
        // Needs 64 bits: 1999999999999 is far beyond the 32-bit range. The text "0600" has to give
        // 600, so it is read as decimal; read as octal it would give 384.
        std::int64_t price;
        std::string display;
        std::string currency;
    } cases[] = {
        {Json{{"id", "p1"}, {"name", "Gem"}, {"price", "600"}, {"currencyCode", "USD"}}, 600, "￥6.00", "USD"},
        {Json{{"id", "p1"}, {"name", "Gem"}, {"price", "0600"}}, 600, "￥6.00", "CNY"},
        {Json{{"id", "p1"}, {"name", "Gem"}, {"price", 1999999999999}}, 1999999999999, "￥19999999999.99", "CNY"},
        {Json{{"id", "p1"}, {"name", "Gem"}, {"price", 5}, {"displayPrice", "HK$1"}}, 5, "HK$1", "CNY"},
        {Json{{"id", "p1"}, {"name", "Gem"}, {"price", -5}}, 0, "￥0.00", "CNY"},
    };
    for (const Case& c : cases) {
        const IAPProduct product = IAPProduct::FromJson(c.json);
        EXPECT_EQ(product.Price(), c.price) << c.json.dump();
        EXPECT_EQ(product.DisplayPrice(), c.display) << c.json.dump();
        EXPECT_EQ(product.CurrencyCode(), c.currency);
        EXPECT_FALSE(product.IsProviderProduct());
    }
    // Bad input throws and is not rounded or cut. The unsigned value is 2^64 - 1, which no signed
    // 64-bit price can hold; a plain cast would turn it into -1.
    for (const Json& bad : {Json{{"id", "p1"}, {"price", 6.5}}, Json{{"id", "p1"}, {"price", "6.5"}},
                            Json{{"id", "p1"}, {"price", 18446744073709551615ull}}, Json{{"id", 3}}, Json::array()})
        EXPECT_THROW(IAPProduct::FromJson(bad), std::invalid_argument) << bad.dump();
}

TEST(PaymentRecordsTest, ProviderProductsAndOrderCopies) {
    // A product known by its id alone carries a made-up name and the price "0". The order has to
    // keep the provider mark when it takes the product over, since that mark tells that the real
    // data must still be fetched.
    auto identifier = IAPProduct::FromProductId("p1");
    IAPOrder fromId(identifier, IAPPayer("1", "n", "s"));
    ASSERT_TRUE(fromId.Product()->IsProviderProduct());
    EXPECT_EQ(fromId.Product()->Name(), "From_ProductId-p1");
    EXPECT_EQ(fromId.Product()->PriceText(), "0");

    IAPProduct product("p1", "Gem", 600);
    IAPPayer payer("1", "n", "s");
    IAPOrder order(product, payer);
    // The order took its own copies, so changes to the caller's product and payer after this point
    // must not reach it.
    product.SetDescription("changed");
    payer.Name = "changed";
    EXPECT_EQ(order.Product()->Description(), "");
    EXPECT_EQ(order.Payer()->Name, "n");
    EXPECT_EQ(order.Status, OrderStatus::Waiting);
    EXPECT_EQ(order.Quantity(), 1);
    // Clone separates the order's own fields, such as ID, but both orders point to one product. A
    // change made through either order's product therefore shows in the other.
    auto copy = order.Clone();
    copy->ID = "o1";
    EXPECT_EQ(order.ID, "");
    EXPECT_EQ(copy->Product(), order.Product()) << "a shallow copy shares the product";
}

TEST(PaymentRecordsTest, ErrorsCompareByCodeOnly) {
    // a and b share the code but not the text, a and c share the text but not the code, so a
    // comparison that looked at messages would fail one way or the other.
    const TolvaIAPError a(-2003, "x"), b(-2003, "y"), c(-2004, "x");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    // Two absent errors count as equal, and an absent one differs from a present one.
    EXPECT_TRUE(std::optional<TolvaIAPError>() == std::optional<TolvaIAPError>());
    EXPECT_FALSE(std::optional<TolvaIAPError>(a) == std::optional<TolvaIAPError>());
    ServiceError core(40021, "limit");
    core.SetTraceID("trace");
    // The trace id is set separately from code and message, so the conversion has to copy it
    // explicitly or it would be lost.
    const TolvaIAPError converted = WarpperServiceError::ToIAPError(core);
    EXPECT_EQ(converted.Code(), 40021);
    EXPECT_EQ(converted.TraceID(), "trace");
    EXPECT_EQ(TolvaIAPError::Cancelled().Message(), "订单已被取消");
}

TEST(PaymentRecordsTest, ReceiptsAndAnswersReadAndWriteTheirForms) {
    const IAPReceipt receipt =
        IAPReceipt::FromJson(Json{{"order_id", "o1"}, {"product_id", "p1"}, {"tx_id", "t1"}, {"receipt", "r1"}});
    EXPECT_EQ(receipt.Id, "o1");
    EXPECT_EQ(receipt.ProductPrice, 0);
    EXPECT_EQ(receipt.UserId, "");
    // The price and user that were absent on reading are not written back as 0 or "", so this
    // receipt comes out in the form it came in. The keys keep their written order: sorted,
    // "receipt" would stand before "tx_id".
    EXPECT_EQ(receipt.ToJson().dump(), R"({"order_id":"o1","product_id":"p1","tx_id":"t1","receipt":"r1"})");
    EXPECT_THROW(IAPReceipt::FromJson(Json{{"order_id", 5}}), std::invalid_argument);

    IAPCreateOrderRespone only;
    only.OrderId = "o1";
    EXPECT_EQ(only.ToJson().dump(), R"({"order_id":"o1"})");
    IAPOrder order(IAPProduct("p1", "Gem", 600), IAPPayer());
    // The product id is missing from the server's answer, so PaymentText takes it from the order
    // and adds it behind the answer's own fields.
    EXPECT_EQ(AndroidSdkService::PaymentText(order, only), R"({"order_id":"o1","product_id":"p1"})");
    const auto read = Json::parse(R"({"order_id":"o2","pay_method":4,"wechat_params":{"prepayid":"x"}})")
                          .get<IAPCreateOrderRespone>();
    // A numeric pay_method is accepted and kept as text, unlike a receipt's numeric order_id,
    // which throws. The wechat_params must be an object; a string there throws too.
    EXPECT_EQ(read.PayMethod, "4");
    ASSERT_TRUE(read.Extra);
    EXPECT_THROW(Json::parse(R"({"order_id":"o2","wechat_params":"x"})").get<IAPCreateOrderRespone>(),
                 std::invalid_argument);
}

TEST(PaymentRecordsTest, RequestBodiesAreGolden) {
    IAPProduct product("p1", "Gem", 600);
    auto order = std::make_shared<IAPOrder>(product, IAPPayer("42", "Nick", "S1"));
    // A quantity of 2 shows how the body treats amounts: "money" stays the unit price, 600 and not
    // 1200, and is sent as text, while the quantity travels beside it as a number.
    order->SetQuantity(2);
    order->SetPayment(PaymentType::WeChatPay);
    order->SetExtra("x");
    order->UserID = "u1";
    const PostCreateTolvaOrder create(order);
    EXPECT_EQ(
        create.Parameters().dump(),
        R"({"user_id":"u1","game_area":"S1","game_nickname":"Nick","game_uid":"42","money":"600","currency":"CNY",)"
        R"("product_id":"p1","product_name":"Gem","quantity":2,"pay_category":4,"extra":"x"})");
    EXPECT_EQ(create.Path(), "/pay/create_order");
    EXPECT_TRUE(create.AppID() && create.Signature() && create.DeviceInfo() && create.HasToken());
    EXPECT_EQ(create.Method(), "POST");

    // The id is set only now, as the create body above carries none; the verify bodies below need
    // it to name the order.
    order->ID = "o1";
    AndroidPaymentDetails details;
    details.ReceiptValue = "r";
    details.TxId = "t";
    EXPECT_EQ(PostVerifyTolvaOrder(*order, details).Parameters().dump(),
              R"({"order_id":"o1","pay_category":4,"product_id":"p1","user_id":"u1","receipt":"r","tx_id":"t"})");
    // The order is still set to WeChatPay, category 4, yet the sandbox request sends its own 99999
    // and carries neither receipt nor transaction id.
    EXPECT_EQ(PostVerifySandboxOrderRequest(order).Parameters().dump(),
              R"({"order_id":"o1","pay_category":99999,"product_id":"p1","user_id":"u1"})");
    // A missed receipt is verified without an order object, so the payment type is passed beside
    // it. The user id is unknown here and is sent as an empty text, not left out.
    IAPReceipt missed("o9");
    missed.ProductId = "p9";
    missed.ReceiptValue = "r9";
    missed.TxId = "t9";
    EXPECT_EQ(PostVerifyTolvaOrder(PaymentType::GooglePay, missed).Parameters().dump(),
              R"({"order_id":"o9","pay_category":2,"product_id":"p9","receipt":"r9","tx_id":"t9","user_id":""})");
}

TEST(PaymentRecordsTest, MiniGameRequestsAndReadersKeepTheirForms) {
    // Static, and sent as platform_uid in the body below. It is emptied again further down so that
    // no later test inherits it.
    TolvaIAP::SetOpenId("open-1");
    auto order = std::make_shared<IAPOrder>(IAPProduct("p1", "Gem", 600), IAPPayer("42", "Nick", "S1"));
    order->ID = "o1";
    PostWeChatCreateOrder wechat("ios", order);
    // Set after the request was built and still present in the body, so Parameters has to read the
    // code when it is called.
    wechat.Code = "c";
    EXPECT_EQ(
        wechat.Parameters().dump(),
        R"({"game_area":"S1","game_nickname":"Nick","game_uid":"42","money":"600","product_id":"p1","product_name":"Gem",)"
        R"("quantity":1,"wx_code":"c","wx_system":"ios","user_id":"","extra":"","platform_uid":"open-1","version":"v1.2"})");
    EXPECT_EQ(wechat.Path(), "/pay/create_order_wechat_jsapi");
    EXPECT_FALSE(wechat.DeviceInfo());
    EXPECT_EQ(PostTikTokOrderStatusRequest("o1", "payer", "").Parameters().dump(),
              R"({"order_id":"o1","user_id":"0"})");
    EXPECT_EQ(PostCancelOrder(order).Parameters().dump(), R"({"id":"o1"})");
    TolvaIAP::SetOpenId("");

    // The result is read from resultCode: 9000 is success and 6001 a cancellation. ErrorCode is -1
    // when the text has none.
    const AlipayPaymentResult ok(R"({"resultCode":9000})");
    EXPECT_TRUE(ok.IsSuccess());
    EXPECT_EQ(ok.ErrorCode, -1);
    EXPECT_TRUE(AlipayPaymentResult(R"({"resultCode":6001,"errorMessage":"x"})").IsCanceled());
    // Unreadable text does not throw; it gives a result that is neither success nor cancellation.
    // A caller must therefore not take "not cancelled" to mean "paid".
    const AlipayPaymentResult broken("not json");
    EXPECT_FALSE(broken.IsSuccess() || broken.IsCanceled());
    EXPECT_EQ(AlipayApiSystemInfo(R"({"platform":"Android"})").Platform(), "Android");
    EXPECT_EQ(AlipayApiSystemInfo("[").Platform(), "");
}

TEST(PaymentRecordsTest, OptionsFromPayItemsAndTheAndroidFilter) {
    // Items pass through two steps: ToPaymentOptions drops what is switched off or unknown, such
    // as 0 and 9, then FilterForAndroid drops by target. For example 2, 3 and 4 leave 2 overseas,
    // while 2 alone leaves nothing on the mainland. A target that is neither of the two, here 7,
    // keeps both 2 and 3.
    struct Case {
        const char* name;
        std::vector<AppPayItem> items;
        ServiceTarget target;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"server order does not matter", {{4, true}, {3, true}}, ServiceTarget::Mainland, {3, 4}},
        {"twice listed, twice offered", {{4, true}, {4, true}}, ServiceTarget::Mainland, {4, 4}},
        {"switched off", {{4, false}, {3, true}}, ServiceTarget::Mainland, {3}},
        {"apple never on Android", {{1, true}, {4, true}}, ServiceTarget::Mainland, {4}},
        {"google not on the mainland", {{2, true}}, ServiceTarget::Mainland, {}},
        {"overseas google alone", {{2, true}, {3, true}, {4, true}}, ServiceTarget::Overseas, {2}},
        {"unknown categories", {{0, true}, {9, true}}, ServiceTarget::Mainland, {}},
        {"another target keeps the rest", {{2, true}, {3, true}}, static_cast<ServiceTarget>(7), {2, 3}},
    };
    for (const Case& c : cases) {
        const PaymentOptionList kept =
            PaymentOptions::FilterForAndroid(PaymentOptions::ToPaymentOptions(c.items), c.target);
        std::vector<std::int32_t> ids;
        for (const auto& o : kept) ids.push_back(o->Id());
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(PaymentRecordsTest, ChargeReportsCarryAmountsAndOutcomes) {
    std::vector<std::pair<std::string, Json>> sent;
    // The callback holds a reference to the local sent, so it is taken out again before the test
    // ends.
    AnalysisReport::SetReporter([&](const std::string& name, const Json& p) { sent.emplace_back(name, p); });
    IAPOrder order(IAPProduct("p1", "Gem", 600), IAPPayer());
    // With a unit price of 600 this makes the reported "#amount" 2 * 600 = 1200.
    order.SetQuantity(2);
    AnalysisReport::ChargeStart(order);
    order.ID = "o1";
    order.SetPayment(PaymentType::AliPay);
    AnalysisReport::ChargeOrder(order);
    const TolvaIAPError cancelled = TolvaIAPError::Cancelled();
    const TolvaIAPError other(6001, "nope");
    AnalysisReport::ChargeComplete(order, &cancelled);
    AnalysisReport::ChargeComplete(order, &other);
    AnalysisReport::ChargeComplete(order, nullptr);  // Waiting: an unconfirmed payment
    order.Status = OrderStatus::Failure;
    AnalysisReport::ChargeComplete(order, nullptr);
    order.SetPayment(PaymentType::SandboxPay);
    AnalysisReport::ChargeOrder(order);
    AnalysisReport::SetReporter(nullptr);

    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].first, "charge_start");
    EXPECT_EQ(
        sent[0].second.dump(),
        R"({"#product_id":"p1","product_name":"Gem","#unit_price":600,"#quantity":2,"#amount":1200,"#currency":"CNY"})");
    EXPECT_EQ(sent[1].second["#order_id"], "o1");
    EXPECT_EQ(sent[1].second["#method"], "支付宝");
    // One row per ChargeComplete call, in order. A given error decides status and code: 3 for a
    // cancellation, 2 for another error. Without an error the order's own status decides, 1 for
    // Waiting and 2 for Failure, while code and message stay 200 and 支付成功, so order_status alone
    // tells those two apart.
    struct Result {
        int status, code;
        const char* message;
    } results[] = {{3, -2003, "订单已被取消"}, {2, 6001, "nope"}, {1, 200, "支付成功"}, {2, 200, "支付成功"}};
    for (int i = 0; i < 4; ++i) {
        // The first two reports are the start and the order, so the four completions sit at 2 to 5
        // and the sandbox order at 6, seven in all.
        const Json& p = sent[2 + i].second;
        EXPECT_EQ(sent[2 + i].first, "charge_complete");
        EXPECT_EQ(p["order_status"], results[i].status) << i;
        EXPECT_EQ(p["return_code"], results[i].code) << i;
        EXPECT_EQ(p["return_message"], results[i].message) << i;
    }
    EXPECT_EQ(sent[6].second["#method"], "");
}

}  // namespace
}  // namespace zantrel::test
