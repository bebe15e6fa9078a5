/*
 * Drives purchases through the two singletons, PaymentHandler and TolvaIAPSDKAgent, against the
 * fixture's pay server, and checks what the game gets to see. A GameOrder supplies an order
 * context whose callbacks note their stage; the test passes that context to Purchase and pumps
 * frames until the handler is idle again. Refused purchases return false and run no callback,
 * while a purchase that was accepted and then goes wrong reports through the failed callback.
 * Since the singletons outlive a test, they are reset both before and after each one.
 */
#include "IapFixture.h"

#include "TolvaIAP/PaymentHandler.h"
#include "TolvaIAP/TolvaIAPSDKAgent.h"

namespace zantrel::test {
namespace {

using json = nlohmann::json;

// The game's side of a purchase: its callbacks record the stages they saw.
struct GameOrder {
    std::shared_ptr<OrderContext> context = std::make_shared<OrderContext>();
    std::vector<std::string> stages;
    // Holds one entry per stage, at the same index as in stages: whether the handler still counted
    // as paying while that callback ran.
    std::vector<bool> payingInside;

    explicit GameOrder(std::string productId = "gem_60", std::int32_t price = 600) {
        auto& info = *context->OrderInfo;
        info.playerId = 7;
        info.playerName = "player";
        info.serverName = "s1";
        info.productId = std::move(productId);
        info.productName = "60 宝石";
        info.productPrice = price;
        // The callbacks keep a raw pointer to this GameOrder, so it has to stay in place until the
        // purchase has ended. Passing on the context of a temporary GameOrder works only where the
        // purchase is refused and no callback runs.
        auto record = [this](const char* stage) {
            return [this, stage](OrderInfo&) {
                stages.push_back(stage);
                payingInside.push_back(PaymentHandler::Instance().IsPaying());
            };
        };
        context->OnPaymentTrigger = record("trigger");
        context->OnPaymentCreatedOrder = record("created");
        context->OnPaymentProcessing = record("processing");
        context->OnPaymentCompleted = record("completed");
        context->OnPaymentFailed = record("failed");
    }
};

class PaymentAgentTest : public IapFixture {
protected:
    void SetUp() override {
        IapFixture::SetUp();
        // The fixture starts the SDK itself.
        BaseIAPSDK::SetSdkStarter([](bool) {});
        ResetAgents();
    }
    // Undoes SetUp in reverse order: the agents go first, while the SDK state of the fixture still
    // exists, then the starter, then the fixture itself.
    void TearDown() override {
        ResetAgents();
        BaseIAPSDK::SetSdkStarter(nullptr);
        IapFixture::TearDown();
    }
    static void ResetAgents() {
        PaymentHandler::ResetForTests();
        TolvaIAPSDKAgent::ResetForTests();
    }
    void StartAgent(IapOptions options = {}) {
        // A single enabled pay item makes the purchase go straight to payment. With several, a
        // choice page would open and wait for a button.
        options.payItems = json::array({{{"category", 4}, {"enable", true}}});
        Start(options);
        // Has to come before Init, which registers the agent's own observer; the other way round,
        // the agent would hear nothing about its orders. It also leaves the agent as the sole
        // observer.
        TolvaIAP::RemoveAllPayObserver();
        TolvaIAPSDKAgent::Instance().Init(false);
        PaymentHandler::Instance().SetPlayerId(7);
    }
    // Waits for idle and not for the last callback, because the handler still counts as paying
    // while that callback runs. False means Pump gave up first.
    bool WaitIdle() {
        return Pump([] { return PaymentHandler::Instance().CanStartPayment(); });
    }
    // Counts log entries that contain the text, not occurrences, so an entry adds 0 or 1. It
    // serves where a plain Contains could not tell one report from two.
    int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& entry : log_.entries()) n += entry.message.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(PaymentAgentTest, APurchaseRunsEveryStageThenReportsAndEndsIdle) {
    StartAgent();
    GameOrder order;
    // A purchase started from the game's own last callback is refused: the handler is still paying.
    bool nestedStarted = true;
    // The recording callback is copied out first and called from the replacement, so that
    // "completed" still appears in stages.
    auto game = order.context->OnPaymentCompleted;
    order.context->OnPaymentCompleted = [&, game](OrderInfo& info) {
        game(info);
        nestedStarted = PaymentHandler::Instance().Purchase(GameOrder().context);
    };
    ASSERT_TRUE(PaymentHandler::Instance().Purchase(order.context));
    EXPECT_TRUE(PaymentHandler::Instance().IsPaying());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(order.stages, (std::vector<std::string>{"trigger", "created", "processing", "completed"}));
    EXPECT_EQ(order.payingInside, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(nestedStarted);
    EXPECT_TRUE(log_.Contains("已有支付请求在处理中，禁止重复发起支付"));
    const OrderInfo& info = *order.context->OrderInfo;
    EXPECT_EQ(info.status, OrderStatus::Success);
    EXPECT_FALSE(info.orderId.empty());
    EXPECT_EQ(info.errorMessage, "");
    EXPECT_EQ(Deliveries(), 1);
    EXPECT_EQ(payServer->Orders()[0].userId, "u1");
    EXPECT_EQ(LogCount("PurchaseProductInternal OnPaymentCompleted: status: Success orderId: " + info.orderId), 1);
    // Nothing may stay behind for a finished order, or the contexts would pile up with each
    // purchase.
    EXPECT_EQ(TolvaIAPSDKAgent::Instance().Backend()->ContextCount(), 0u);
}

TEST_F(PaymentAgentTest, RefusalsReturnFalseRunNoCallbackAndLeaveTheHandlerIdle) {
    struct Case {
        const char* name;
        // Gets a fresh, valid GameOrder and spoils one thing in it, so the refusal can be traced
        // to that one fault.
        std::function<std::shared_ptr<OrderContext>(GameOrder&)> context;
        const char* error;
        // Both flags default to true, so a case mentions them only to take the player id or the
        // initialised agent away.
        bool setPlayer = true;
        bool init = true;
    };
    const Case cases[] = {
        {"no player id", [](GameOrder& o) { return o.context; }, "请先调用 SetPlayerId 设置用户 ID", false},
        {"no context", [](GameOrder&) { return nullptr; }, "订单上下文为空"},
        {"no order info",
         [](GameOrder& o) {
             o.context->OrderInfo = nullptr;
             return o.context;
         },
         "OrderInfo 不能为空"},
        {"empty product id",
         [](GameOrder& o) {
             o.context->OrderInfo->productId = "";
             return o.context;
         },
         "productId 不能为空"},
        {"price 0",
         [](GameOrder& o) {
             o.context->OrderInfo->productPrice = 0;
             return o.context;
         },
         "productPrice 非法: 0 "},
        {"agent not initialised", [](GameOrder& o) { return o.context; },
         "请先调用 TolvaIAPSDKAgent.Instance.Init() 初始化", true, false},
    };
    StartAgent();
    for (const Case& c : cases) {
        // Set again on each pass, so the missing id of the first case does not leak into the later
        // ones. An id of 0 counts as not set.
        PaymentHandler::Instance().SetPlayerId(c.setPlayer ? 7 : 0);
        if (!c.init) TolvaIAPSDKAgent::Instance().Dispose();
        GameOrder order;
        EXPECT_FALSE(PaymentHandler::Instance().Purchase(c.context(order))) << c.name;
        EXPECT_TRUE(PaymentHandler::Instance().CanStartPayment()) << c.name;
        EXPECT_TRUE(order.stages.empty()) << c.name;
        // The log is not cleared between cases, so this check means something only as long as each
        // case has its own error text.
        EXPECT_TRUE(log_.Contains(c.error)) << c.name;
        // Brings the agent back, so that in the PurchaseStore call after the loop the null product
        // is the one thing wrong.
        if (!c.init) TolvaIAPSDKAgent::Instance().Init(false);
    }
    EXPECT_FALSE(PaymentHandler::Instance().PurchaseStore(GameOrder().context, nullptr));
    EXPECT_TRUE(log_.Contains("PurchaseStoreProduct 中 product 不能为空"));
    // Gives a request that was sent by mistake the time to reach the server before the orders are
    // checked.
    Settle();
    EXPECT_TRUE(payServer->Orders().empty());
}

TEST_F(PaymentAgentTest, AFailureBeforeTheOrderReachesTheGameThroughThePendingContext) {
    StartAgent();
    TolvaIAP::Bridge()->InitBridge()->UpdatePaymentOptions({});  // nothing offered
    GameOrder order;
    // Purchase still returns true here: the lack of a service is found after the start, so it
    // arrives through the failed callback and not as a refusal.
    ASSERT_TRUE(PaymentHandler::Instance().Purchase(order.context));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(order.stages, (std::vector<std::string>{"trigger", "failed"}));
    EXPECT_EQ(order.context->OrderInfo->errorCode, -2004);
    EXPECT_EQ(order.context->OrderInfo->errorMessage, "无任何服务可供支付");
    EXPECT_EQ(order.payingInside.back(), true);
    EXPECT_FALSE(TolvaIAPSDKAgent::Instance().Backend()->PendingOrder());
}

TEST_F(PaymentAgentTest, AnUnconfirmedPaymentCompletesWaiting) {
    StartAgent();
    // Only the verify call fails. The order is created and paid as usual, and just the
    // confirmation is missing, which ends as completed with the status Waiting and not as failed.
    devserver::Fault fault;
    fault.status = 500;
    server_.SetFault("/v1/pay/verify_order", fault);
    GameOrder order;
    ASSERT_TRUE(PaymentHandler::Instance().Purchase(order.context));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(order.stages.back(), "completed");
    EXPECT_EQ(order.context->OrderInfo->status, OrderStatus::Waiting);
    EXPECT_EQ(order.context->OrderInfo->errorMessage, "待支付");
}

TEST_F(PaymentAgentTest, AReusedContextAndADisposedAgentReportEachStageOnce) {
    StartAgent();
    GameOrder order;
    // The same context is bought twice. If the second purchase wrapped the already wrapped
    // callbacks again, it would log its trigger twice, giving 1 + 2 = 3 entries where 2 are
    // expected.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PaymentHandler::Instance().Purchase(order.context));
        ASSERT_TRUE(WaitIdle());
    }
    EXPECT_EQ(std::count(order.stages.begin(), order.stages.end(), "completed"), 2);
    EXPECT_EQ(LogCount("PurchaseProductInternal OnPaymentTrigger"), 2) << "wrapped once, reported once per purchase";
    EXPECT_EQ(LogCount("PurchaseProductInternal OnPaymentCompleted"), 2);

    // Dispose and start again: the first back-end hears nothing more.
    PaymentHandler::Instance().Dispose();
    EXPECT_FALSE(TolvaIAPSDKAgent::Instance().IsInitialized());
    TolvaIAPSDKAgent::Instance().Init(false);
    EXPECT_EQ(TolvaIAP::ObserverCount(), 1u);
    GameOrder again;
    ASSERT_TRUE(PaymentHandler::Instance().Purchase(again.context));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(again.stages, (std::vector<std::string>{"trigger", "created", "processing", "completed"}));
    EXPECT_EQ(LogCount("未找到订单上下文"), 0);
    // Two deliveries from the reused context and one from the purchase after the restart.
    EXPECT_EQ(Deliveries(), 3);
}

TEST_F(PaymentAgentTest, TheAndroidBackEndHasNoProductList) {
    StartAgent();
    std::optional<std::pair<std::int32_t, std::string>> failure;
    PaymentHandler::Instance().GetPurchaseList({"gem_60"}, nullptr, [&](const auto& f) { failure = f; });
    // Checked without pumping a frame: the failure callback has to run before GetPurchaseList
    // returns.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->first, -1);
    EXPECT_EQ(failure->second, "暂不支持。");
}

}  // namespace
}  // namespace zantrel::test
