/*
 * Puts the purchase service through its awkward cases: a second purchase, no network, time-outs,
 * throwing observers, missed receipts and the choice page. A test queues the payment library's
 * outcomes, calls Execute, pumps frames until the library or the notices show the awaited state,
 * and then compares notices, server orders, deliveries and reports. An outcome without an answer
 * keeps a payment open, so the test can answer late through the stored callback or let the time
 * run out. Outcomes, options and the environment have to be in place before the purchase that uses
 * them.
 */
#include "IapFixture.h"

#include "Bridge/Android/AndroidBridge.h"
#include "Bridge/Android/AndroidBridgeV2.h"
#include "Bridge/DefaultBridge.h"
#include "Bridge/Android/MissReceiptStore.h"
#include "InvalidOperationError.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "NetworkReachability.h"
#include "Service/PaymentOptions/UIPayController.h"
#include "UI/Button.h"
#include "UI/Text.h"
#include "UI/Toggle.h"

namespace zantrel::test {
namespace {

using json = nlohmann::json;

// One offered method means the purchase pays at once. The tests about the choice page start with
// other options, because the page opens only when there is something to choose from.
IapOptions WeChatOnly() {
    IapOptions o;
    o.payItems = json::array({{{"category", 4}, {"enable", true}}});
    return o;
}

// Reduces the notices to their stages, so a whole run is compared at once and an extra or missing
// stage shows up.
std::vector<OrderFlow> Flows(const std::vector<Notice>& notices) {
    std::vector<OrderFlow> flows;
    for (const auto& n : notices) flows.push_back(n.flow);
    return flows;
}

class PurchaseEdgeTest : public IapFixture {};

TEST_F(PurchaseEdgeTest, ASecondExecuteWhileOnePaysIsOnlyWarned) {
    Start(WeChatOnly());
    library->outcomes.push_back({std::nullopt, true});  // the first payment stays open
    TolvaIAP::Service()->Execute(Order("gem_60"));
    // The second purchase must come while the first is truly in the library's hands, so wait for
    // the recorded payment and not for a fixed number of frames.
    ASSERT_TRUE(Pump([&] { return library->payments.size() == 1; }));
    TolvaIAP::Service()->Execute(Order("gem_300", 3000));
    Settle();
    EXPECT_TRUE(log_.Contains("已有一项交易正在进行中，请等待完成后再发起。"));
    // The refused purchase gives no notice at all, not even a failure; an observer could otherwise
    // mistake it for the end of the first one.
    EXPECT_EQ(Flows(notices), (std::vector<OrderFlow>{OrderFlow::Create, OrderFlow::Paying}));
    EXPECT_EQ(payServer->Orders().size(), 1u);
    // The first one still ends: its late answer completes it.
    library->payments[0].callback->InvokeSuccessHandler(R"({"receipt":"rcpt_1","tx_id":"tx_1","product_id":"gem_60"})");
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(notices.back().status, OrderStatus::Success);
}

TEST_F(PurchaseEdgeTest, NoNetworkFailsAtOnceAndLeavesTheFlagFree) {
    Start(WeChatOnly());
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    IAPOrder order = Order();
    TolvaIAP::Service()->Execute(order);
    // No frame has run yet: the failure reaches the observer before Execute returns.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, -2100);
    EXPECT_FALSE(TolvaIAP::Bridge()->IsPaying());
    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    TolvaIAP::Service()->Execute(order);
    // One notice from the failed try plus Create, Paying and Completed from the second makes four.
    // The second try could not start if the first had left the paying flag set.
    ASSERT_TRUE(Pump([&] { return notices.size() == 4; }));
    EXPECT_EQ(notices.back().status, OrderStatus::Success);
}

TEST_F(PurchaseEdgeTest, AnObserverMayStartTheNextPurchaseFromItsEnd) {
    Start(WeChatOnly());
    auto chained = std::make_shared<IAPObserver>();
    int started = 0;
    chained->OnPaymentCompletedAction = [&](std::shared_ptr<IAPOrder>) {
        // Only the first completion starts another purchase; without the counter each completion
        // would start one and the chain would never end.
        if (started++ == 0) TolvaIAP::Service()->Execute(Order("gem_300", 3000));
    };
    TolvaIAP::AddPayObserver(chained);
    TolvaIAP::AddPayObserver(chained);  // once only
    TolvaIAP::Service()->Execute(Order());
    // Two purchases with three notices each. The paying flag must already be free when the
    // completion is announced, or the chained Execute would only be warned about.
    ASSERT_TRUE(Pump([&] { return notices.size() == 6; }));
    EXPECT_EQ(notices.back().flow, OrderFlow::Completed);
    EXPECT_EQ(Deliveries(), 2);
    const auto names = ReportNames();
    // Two observers times two orders gives 4. Had the second AddPayObserver call counted, there
    // would be three registrations and 6 reports.
    EXPECT_EQ(std::count(names.begin(), names.end(), "charge_order"), 4) << "once per observer and order";
}

TEST_F(PurchaseEdgeTest, ThrowingObserverDoesNotStopTheOthers) {
    Start(WeChatOnly());
    auto throwing = std::make_shared<IAPObserver>();
    throwing->OnPaymentCreatedOrderAction = [](std::shared_ptr<IAPOrder>) { throw std::runtime_error("game bug"); };
    // The observers are registered anew so that the throwing one comes first; behind the fixture's
    // observer, its exception could not show whether later ones are still called.
    TolvaIAP::RemoveAllPayObserver();
    TolvaIAP::AddPayObserver(throwing);
    TolvaIAP::AddPayObserver(observer);
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(Flows(notices), (std::vector<OrderFlow>{OrderFlow::Create, OrderFlow::Paying, OrderFlow::Completed}));
    EXPECT_TRUE(log_.Contains("game bug"));
}

TEST_F(PurchaseEdgeTest, ProviderProductsComeFromTheLibraryOnceAndMustBePriced) {
    Start(WeChatOnly());
    library->catalogue = json::array({{{"id", "gem_60"}, {"name", "60"}, {"price", "600"}, {"currencyCode", "CNY"}},
                                      {{"id", "gem_300"}, {"name", "300"}, {"price", "0"}}});
    for (int i = 0; i < 2; ++i) {
        // Cleared on each pass, so that the notice checked below can only come from the purchase
        // just made.
        notices.clear();
        TolvaIAP::Service()->Execute(IAPOrder(IAPProduct::FromProductId("gem_60"), IAPPayer("7", "p", "s")));
        ASSERT_TRUE(Pump([&] { return Ended(); }));
        EXPECT_EQ(notices.back().status, OrderStatus::Success);
    }
    ASSERT_EQ(library->fetches.size(), 1u) << "the second purchase used the cache";
    // Only the wanted id is asked for, not the whole catalogue.
    EXPECT_EQ(library->fetches[0].dump(), R"(["gem_60"])");
    EXPECT_EQ(Deliveries(), 2);

    notices.clear();
    TolvaIAP::Service()->Execute(IAPOrder(IAPProduct::FromProductId("gem_300"), IAPPayer("7", "p", "s")));
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(notices.back().code, -2002) << "a provider price of 0";
    notices.clear();
    library->fetchFailure = -77;
    // An id not asked for before cannot come from the cache, so this purchase has to fetch. The
    // library's failure code then reaches the observer unchanged.
    TolvaIAP::Service()->Execute(IAPOrder(IAPProduct::FromProductId("gem_1"), IAPPayer("7", "p", "s")));
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(notices.back().code, -77);
}

TEST_F(PurchaseEdgeTest, SandboxPurchasesUseTheSandboxRequestsOnly) {
    IapOptions options = WeChatOnly();
    // The environment alone turns the purchase into a sandbox one: the offered category 4 is
    // passed over, the payment library is never called, and the order still runs through the same
    // three stages.
    options.environment = ServiceEnvironment::Invitation;
    Start(options);
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(Flows(notices), (std::vector<OrderFlow>{OrderFlow::Create, OrderFlow::Paying, OrderFlow::Completed}));
    EXPECT_EQ(notices.back().status, OrderStatus::Success);
    EXPECT_EQ(notices.back().payment, PaymentType::SandboxPay);
    EXPECT_TRUE(library->payments.empty());
    ASSERT_EQ(payServer->Orders().size(), 1u);
    EXPECT_TRUE(payServer->Orders()[0].sandbox);
    EXPECT_EQ(payServer->Orders()[0].userId, "u1");
    EXPECT_EQ(Deliveries(), 1);
    const auto names = ReportNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "charge_start"), 0);
    // Sandbox orders are reported with an empty method, and no charge_start goes before them.
    EXPECT_EQ(reports.front().second["#method"], "");
}

TEST_F(PurchaseEdgeTest, APaymentWithoutAnswerFailsAfterItsTimeAndALateAnswerIsDropped) {
    Start(WeChatOnly());
    library->outcomes.push_back({std::nullopt, true});
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return library->payments.size() == 1; }));
    // Stops one second short of the limit, where the payment must still be open. The further 2
    // seconds below end one second past it. The frames themselves add no time, so only Advance
    // moves the clock.
    player_->Advance(AndroidBridgeV2::kPaymentSeconds - 1);
    player_->RunFrames(2, 0.0);
    EXPECT_FALSE(Ended());
    player_->Advance(2);
    player_->RunFrames(2, 0.0);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(notices.back().code, -1001);
    EXPECT_FALSE(TolvaIAP::Bridge()->IsPaying());
    // The answer arrives after the order was already reported as failed. It must not verify,
    // deliver or finish anything, or the observer would see two ends for one purchase.
    library->payments[0].callback->InvokeSuccessHandler(R"({"receipt":"rcpt_1","tx_id":"tx_1","product_id":"gem_60"})");
    Settle();
    // Create, Paying and the time-out failure.
    EXPECT_EQ(notices.size(), 3u) << "nothing after the time-out";
    EXPECT_TRUE(library->finished.empty());
    EXPECT_EQ(Deliveries(), 0);
}

TEST_F(PurchaseEdgeTest, MissedReceiptsVerifiedKeptAcrossRestartsAndHandedOutOnce) {
    Start(WeChatOnly());
    // Two real paid orders of the user, and one the server does not know.
    std::vector<std::string> orders;
    // Each pass creates a real order on the server, leaves its payment unanswered and lets it time
    // out. The time-out also frees the paying flag, without which the next pass would be refused.
    for (int i = 0; i < 2; ++i) {
        library->outcomes.push_back({std::nullopt, true});
        notices.clear();
        TolvaIAP::Service()->Execute(Order());
        // The library keeps the payments of earlier passes, so pass i waits for i + 1 of them.
        ASSERT_TRUE(Pump([&] { return library->payments.size() == static_cast<std::size_t>(i + 1); }));
        orders.push_back(notices.front().orderId);
        player_->Advance(AndroidBridgeV2::kPaymentSeconds + 1);
        player_->RunFrames(2, 0.0);
    }
    json receipts = json::array();
    receipts.push_back({{"order_id", orders[0]}, {"product_id", "gem_60"}, {"tx_id", "tx_a"}, {"receipt", "rcpt_a"}});
    // The unknown order stands between the two good ones on purpose: its failed check must not
    // stop the receipt behind it.
    receipts.push_back(
        {{"order_id", "ord_unknown"}, {"product_id", "gem_60"}, {"tx_id", "tx_b"}, {"receipt", "rcpt_b"}});
    receipts.push_back({{"order_id", orders[1]}, {"product_id", "gem_60"}, {"tx_id", "tx_c"}, {"receipt", "rcpt_c"}});
    library->PostMissed(receipts);
    ASSERT_TRUE(Pump([&] { return library->finished.size() == 2; }));
    // Two finished receipts have arrived; the extra frames would bring a wrong third one to light
    // before the list is compared.
    Settle();
    EXPECT_EQ(library->finished, (std::vector<std::string>{"rcpt_a", "rcpt_c"}));
    EXPECT_EQ(Deliveries(), 2);
    library->PostMissed(json::array());
    library->PostMissed(json::parse(R"({"not":"a list"})"));
    // The broadcasts reach the main thread in some later frame: wait for the answer, not a fixed time.
    EXPECT_TRUE(Pump([&] { return log_.Contains("遗漏的凭据组解析失败"); }));

    // What the next run reads from the SDK storage.
    MissReceiptStore restarted;
    restarted.Load();
    ASSERT_EQ(restarted.Receipts().size(), 2u);

    std::vector<std::vector<IAPReceipt>> handed;
    TolvaIAP::Service()->AddMissReceiptHandler([&](const std::vector<IAPReceipt>& r) { handed.push_back(r); });
    TolvaIAP::Service()->CheckMissReceiptQueue();
    // The first check handed the receipts out and emptied the queue, so the second must not call
    // the handler again, not even with an empty list.
    TolvaIAP::Service()->CheckMissReceiptQueue();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].size(), 2u);
    EXPECT_EQ(handed[0][0].Id, orders[0]);
    EXPECT_EQ(handed[0][1].Id, orders[1]);
    EXPECT_EQ(handed[0][0].ProductPrice, 0);
    // Load replaces what the store held before, so the two receipts read earlier do not hide the
    // emptied storage.
    restarted.Load();
    EXPECT_TRUE(restarted.Receipts().empty()) << "emptied in storage too";
}

TEST_F(PurchaseEdgeTest, CheckingTheQueueWithoutHandlerStillEmptiesIt) {
    Start(WeChatOnly());
    library->outcomes.push_back({std::nullopt, true});
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return library->payments.size() == 1; }));
    const std::string order = notices.front().orderId;
    player_->Advance(AndroidBridgeV2::kPaymentSeconds + 1);
    // This receipt names no product, and it is verified and finished all the same.
    library->PostMissed(json::array({{{"order_id", order}, {"tx_id", "tx_a"}, {"receipt", "rcpt_a"}}}));
    ASSERT_TRUE(Pump([&] { return library->finished.size() == 1; }));
    // With no handler set, the verified receipt is dropped here, so a game has to add its handler
    // before the first check. The handler added below finds nothing left.
    TolvaIAP::Service()->CheckMissReceiptQueue();
    int handed = 0;
    TolvaIAP::Service()->AddMissReceiptHandler([&](const std::vector<IAPReceipt>&) { ++handed; });
    TolvaIAP::Service()->CheckMissReceiptQueue();
    EXPECT_EQ(handed, 0);
}

TEST_F(PurchaseEdgeTest, ThePageRemembersTheChoiceAndNeverPaysWithAHiddenMethod) {
    Start();
    auto storage = ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    // The stored choice is 1 for Alipay and 0 for WeChat, as the check after the toggle change
    // shows. It has to be stored before the page loads, since the page reads it to set its
    // toggles.
    storage->Set(UIPayController::kRecordSelectedKey, 1);
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return PaymentSelectUI::Instance().IsLoaded(); }));
    auto controller = PaymentSelectUI::Instance().Controller();
    EXPECT_TRUE(controller->alipayToggle->isOn());
    EXPECT_FALSE(controller->wechatToggle->isOn());
    EXPECT_EQ(controller->priceText->text(), "￥6.00");
    EXPECT_EQ(controller->productNameText->text(), "60 宝石");
    // Outside the sandbox environment that method must not even be visible.
    EXPECT_FALSE(controller->sandboxToggle->gameObject()->activeSelf());
    PaymentSelectUI::Instance().Prepare();
    EXPECT_EQ(PaymentSelectUI::Instance().Controller(), controller) << "a second Prepare changes nothing";
    player_->RunFrames(1, 0.0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, "page_show");
    EXPECT_EQ(reports.back().second["curr_page"], "支付方式选择");
    controller->wechatToggle->setIsOn(true);
    // Turning the toggle on stores the choice at once, before anything is committed; closing the
    // page afterwards still counts as a cancellation.
    EXPECT_EQ(storage->Get<int>(UIPayController::kRecordSelectedKey, -1), 0);
    controller->closeButton->Press();
    player_->RunFrames(1, 0.0);
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(notices.back().code, -2003);
    const auto names = ReportNames();
    // Still one report, although Prepare ran a second time while the page was open.
    EXPECT_EQ(std::count(names.begin(), names.end(), "page_show"), 1);
}

TEST_F(PurchaseEdgeTest, TheOlderBridgeKeepsThePageOnCancelAndKnowsOnlyOneCancellation) {
    Start();
    auto bridge = std::make_shared<iap::AndroidBridge>();
    bridge->Setup();
    // The bridge is driven directly and not through the service, so its options are set by hand.
    // Two of them are needed to bring up the page.
    bridge->UpdatePaymentOptions({std::make_shared<AliPaymentOption>(), std::make_shared<WeChatPaymentOption>()});
    bridge->ExecutePay(Order());
    ASSERT_TRUE(PaymentSelectUI::Instance().IsLoaded());
    bridge->OnCancelledFromUI();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, -2003);
    EXPECT_TRUE(PaymentSelectUI::Instance().IsLoaded()) << "cancelling leaves the page open";
    // This bridge leaves the page open after a cancellation, so the test closes it before the next
    // payment.
    PaymentSelectUI::Instance().Close();

    notices.clear();
    library->outcomes.push_back({6001});
    // A single option skips the page and goes straight to the library, which answers with the
    // queued 6001. This bridge passes that code on as it is and does not turn it into the
    // cancellation code -2003.
    bridge->UpdatePaymentOptions({std::make_shared<AliPaymentOption>()});
    bridge->ExecutePay(Order());
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(notices.back().code, 6001) << "Alipay's 6001 is no cancellation here";
    const auto names = ReportNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "charge_start"), 0);
}

TEST_F(PurchaseEdgeTest, TheDefaultBridgeOnlyWarns) {
    TolvaIAP::SetDebugLog(true);  // warnings are written only then
    iap::DefaultBridge bridge;
    bridge.Setup();
    bridge.ExecutePay(Order());
    int answered = 0;
    // The callback adds 1 only for an empty list, so a count of 1 shows both that it was answered
    // once and that nothing was in it. The answer comes before the call returns.
    bridge.FetchProductList({"p"}, ResultCallable<std::vector<IAPProduct>>(
                                       [&](const std::vector<IAPProduct>& p) { answered += p.empty(); }));
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(bridge.Exists(PaymentType::WeChatPay));
    EXPECT_TRUE(log_.Contains("当前环境暂不支持该功能，请使用移动端进行。"));
}

TEST_F(PurchaseEdgeTest, AHiddenRememberedMethodGivesWayToTheShownOne) {
    IapOptions options;
    // The same category twice counts as two options, so the page opens even though there is only
    // WeChat to show.
    options.payItems = json::array({{{"category", 4}, {"enable", true}}, {{"category", 4}, {"enable", true}}});
    Start(options);
    auto storage = ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    storage->Set(UIPayController::kRecordSelectedKey, 1);  // Alipay, not offered
    TolvaIAP::Service()->Execute(Order());
    ASSERT_TRUE(Pump([&] { return PaymentSelectUI::Instance().IsLoaded(); }));
    auto controller = PaymentSelectUI::Instance().Controller();
    EXPECT_FALSE(controller->alipayToggle->gameObject()->activeSelf());
    EXPECT_TRUE(controller->wechatToggle->isOn());
    // No toggle is touched before this press, so the payment must use the method the page picked
    // in place of the hidden one. Type 4 below proves that it did not follow the stored choice.
    controller->commitButton->Press();  // as it stands
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    ASSERT_EQ(library->payments.size(), 1u);
    EXPECT_EQ(library->payments[0].type, 4);
    EXPECT_EQ(notices.back().status, OrderStatus::Success);
}

// Start is left out on purpose, so the service exists but has no set-up behind it.
TEST_F(PurchaseEdgeTest, BeforeSetUpThePurchaseCallsRefuse) {
    auto service = TolvaIAP::Service();
    EXPECT_THROW(service->Execute(Order()), runtime::InvalidOperationError);
    EXPECT_THROW(service->CheckMissReceiptQueue(), runtime::InvalidOperationError);
    EXPECT_THROW(service->FetchProductList({"p"}, nullptr, nullptr), runtime::InvalidOperationError);
    int answered = 0;
    // An empty id list needs no bridge and is answered at once with an empty result, even here,
    // where a list with an id in it throws.
    service->FetchProductList(
        {}, [&](const std::vector<IAPProduct>& p) { answered += p.empty(); }, nullptr);
    EXPECT_EQ(answered, 1);
}

}  // namespace
}  // namespace zantrel::test
