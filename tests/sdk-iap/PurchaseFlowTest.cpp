/*
 * Runs single purchases through the payment service as a table of cases and checks what each
 * leaves behind: notices, the payment handed to the library, finished receipts, deliveries,
 * alerts, reports and log text. A row of kFlows scripts the pay options, the library's answers and
 * the player's choice on the payment page, then states the expected end. One test body plays the
 * rows in a fixed order: start, pump to the end or the page, answer the page, press a pending
 * alert, settle, compare. It finishes by starting a second purchase, which shows that the first
 * released its hold.
 */
#include "IapFixture.h"

#include "Service/PaymentOptions/UIPayController.h"
#include "UI/Toggle.h"
#include "UI/Button.h"

#include <ostream>

namespace zantrel::test {
namespace {

using Outcome = RecordingPayLibrary::Outcome;
using json = nlohmann::json;

// What the player does on the payment page. None also demands that the page never opens, because
// the test compares IsLoaded() with it.
enum class Page { None, CommitWeChat, CommitAlipay, Close };

// Rows fill this by position, so a member added in the middle shifts the values after it. Trailing
// members left out keep their defaults: a row that stops after `payment` expects 0 finished
// receipts, 0 deliveries and 0 alerts.
struct FlowCase {
    const char* name;
    IapFixture::Options options;
    std::vector<Outcome> outcomes;
    Page page = Page::None;
    std::vector<OrderFlow> flows;
    // Also decides the report check at the end: with -2004 no charge_start is expected.
    std::int32_t code = 0;                       // of the Failed notice
    OrderStatus status = OrderStatus::Waiting;   // of the last notice
    // Unknown means that the library must not have been asked at all.
    PaymentType payment = PaymentType::Unknown;  // the library was asked to pay with
    int finished = 0;
    int deliveries = 0;
    int alerts = 0;
    std::string product = "gem_60";
    std::int64_t price = 600;
    std::string failPath;  // the pay server answers 500 here
    friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }
};

IapFixture::Options Items(json items) {
    IapFixture::Options o;
    o.payItems = std::move(items);
    return o;
}
// In the rows below, category 2 leads to GooglePay, 3 to AliPay and 4 to WeChatPay.
json Item(int category, bool enable = true) { return {{"category", category}, {"enable", enable}}; }

// Completed alone does not prove success: the row whose verify_order fails expects this same
// sequence and differs only by the status Waiting. These lists must stay above kFlows, which
// copies them during static initialization, in order of definition.
const std::vector<OrderFlow> kPaid = {OrderFlow::Create, OrderFlow::Paying, OrderFlow::Completed};
const std::vector<OrderFlow> kPayFailed = {OrderFlow::Create, OrderFlow::Paying, OrderFlow::Failed};
// A failure before the order exists. The test tells this apart by the first flow not being Create,
// and then expects an empty order id.
const std::vector<OrderFlow> kFailed = {OrderFlow::Failed};

// Offers three categories although one should survive: with more than one usable option the page
// would open, and the row using this expects none.
IapFixture::Options Overseas() {
    IapFixture::Options o = Items(json::array({Item(2), Item(3), Item(4)}));
    o.target = ServiceTarget::Overseas;
    return o;
}
IapFixture::Options NoCompliance() {
    IapFixture::Options o = Items(json::array({Item(4)}));
    o.compliance = false;
    return o;
}
// The row using this still expects one recorded alert.
IapFixture::Options AlertImpossible() {
    IapFixture::Options o = Items(json::array({Item(4)}));
    o.alertShows = false;
    return o;
}

// The same cause can end differently by channel or region. Library code 6001 is expected as -2003
// from AliPay but unchanged from WeChatPay; the pay limit becomes -2005 with an alert on the
// mainland, but stays 40021 without one overseas or when the compliance module is off.
const FlowCase kFlows[] = {
    {"OneOptionPaysWithoutPage",
     Items(json::array({Item(4)})),
     {},
     Page::None,
     kPaid,
     0,
     OrderStatus::Success,
     PaymentType::WeChatPay,
     1,
     1},
    {"TwoOptionsPageThenWeChat",
     {},
     {},
     Page::CommitWeChat,
     kPaid,
     0,
     OrderStatus::Success,
     PaymentType::WeChatPay,
     1,
     1},
    {"TwoOptionsPageThenAlipay", {}, {}, Page::CommitAlipay, kPaid, 0, OrderStatus::Success, PaymentType::AliPay, 1, 1},
    {"CategoryListedTwiceOpensThePage",
     Items(json::array({Item(4), Item(4)})),
     {},
     Page::CommitWeChat,
     kPaid,
     0,
     OrderStatus::Success,
     PaymentType::WeChatPay,
     1,
     1},
    {"PageClosedIsCancelled", {}, {}, Page::Close, kFailed, -2003},
    {"NoOptionEnabled", Items(json::array()), {}, Page::None, kFailed, -2004},
    {"OnlyGoogleOnTheMainland", Items(json::array({Item(2)})), {}, Page::None, kFailed, -2004},
    {"SwitchedOffItemOffersNothing", Items(json::array({Item(4, false)})), {}, Page::None, kFailed, -2004},
    {"OverseasPaysWithGoogleAlone",
     Overseas(),
     {},
     Page::None,
     kPaid,
     0,
     OrderStatus::Success,
     PaymentType::GooglePay,
     1,
     1},
    {"Alipay6001IsACancellation",
     Items(json::array({Item(3)})),
     {{6001}},
     Page::None,
     kPayFailed,
     -2003,
     OrderStatus::Waiting,
     PaymentType::AliPay},
    {"WeChat6001IsPassedOn",
     Items(json::array({Item(4)})),
     {{6001}},
     Page::None,
     kPayFailed,
     6001,
     OrderStatus::Waiting,
     PaymentType::WeChatPay},
    {"LibraryCancellation",
     Items(json::array({Item(4)})),
     {{-2003}},
     Page::None,
     kPayFailed,
     -2003,
     OrderStatus::Waiting,
     PaymentType::WeChatPay},
    {"FailedVerifyCompletesWaitingUnfinished",
     Items(json::array({Item(4)})),
     {},
     Page::None,
     kPaid,
     0,
     OrderStatus::Waiting,
     PaymentType::WeChatPay,
     0,
     0,
     0,
     "gem_60",
     600,
     "/v1/pay/verify_order"},
    {"PayLimitOnTheMainlandShowsTheAlert",
     Items(json::array({Item(4)})),
     {},
     Page::None,
     kFailed,
     -2005,
     OrderStatus::Waiting,
     PaymentType::Unknown,
     0,
     0,
     1,
     "gem_limit"},
    {"PayLimitAlertImpossibleEndsAtOnce",
     AlertImpossible(),
     {},
     Page::None,
     kFailed,
     -2005,
     OrderStatus::Waiting,
     PaymentType::Unknown,
     0,
     0,
     1,
     "gem_limit"},
    {"PayLimitOverseasIsPassedOn",
     Overseas(),
     {},
     Page::None,
     kFailed,
     40021,
     OrderStatus::Waiting,
     PaymentType::Unknown,
     0,
     0,
     0,
     "gem_limit"},
    {"PayLimitWithoutComplianceModuleIsPassedOn",
     NoCompliance(),
     {},
     Page::None,
     kFailed,
     40021,
     OrderStatus::Waiting,
     PaymentType::Unknown,
     0,
     0,
     0,
     "gem_limit"},
    {"OwnProductPricedZeroIsInvalid",
     Items(json::array({Item(4)})),
     {},
     Page::None,
     kFailed,
     -2002,
     OrderStatus::Waiting,
     PaymentType::Unknown,
     0,
     0,
     0,
     "gem_60",
     0},
};

class PurchaseFlowTest : public IapFixture, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(PurchaseFlowTest, EndsAsItShould) {
    const FlowCase& c = GetParam();
    Start(c.options);
    if (!c.failPath.empty()) {
        devserver::Fault fault;
        fault.status = 500;
        server_.SetFault(c.failPath, fault);
    }
    for (const auto& outcome : c.outcomes) library->outcomes.push_back(outcome);
    TolvaIAP::Service()->Execute(Order(c.product, c.price));
    // Returns at the open page too, since a purchase waiting for the player's choice does not end
    // by itself.
    ASSERT_TRUE(PumpUntilEndOrPage()) << c.name;
    auto& page = PaymentSelectUI::Instance();
    EXPECT_EQ(page.IsLoaded(), c.page != Page::None);
    if (page.IsLoaded()) {
        auto controller = page.Controller();
        ASSERT_TRUE(controller);
        switch (c.page) {
            case Page::CommitWeChat:
                controller->wechatToggle->setIsOn(true);
                controller->commitButton->Press();
                break;
            case Page::CommitAlipay:
                controller->alipayToggle->setIsOn(true);
                controller->commitButton->Press();
                break;
            case Page::Close:
                controller->closeButton->Press();
                break;
            case Page::None:
                break;
        }
        // One frame has to be enough for the page to go away; the pump after it carries the
        // purchase from the choice to its end.
        player_->RunFrames(1, 0.0);
        EXPECT_FALSE(page.IsLoaded());
        ASSERT_TRUE(PumpUntilEndOrPage());
    }
    // The press has to come before the notices are counted, because the purchase is still open
    // while the alert waits for its button.
    if (compliance && compliance->pending) {
        EXPECT_FALSE(Ended()) << "the purchase stays open until the alert's button";
        compliance->Press();
    }
    Settle();
    // Fatal on purpose: the loop indexes c.flows by notice number, and back() needs at least one
    // notice.
    ASSERT_EQ(notices.size(), c.flows.size()) << c.name;
    for (std::size_t i = 0; i < notices.size(); ++i)
        EXPECT_EQ(notices[i].flow, c.flows[i]) << c.name << " notice " << i;
    const Notice& last = notices.back();
    if (last.flow == OrderFlow::Failed)
        EXPECT_EQ(last.code, c.code);
    else
        EXPECT_EQ(last.status, c.status);
    // The order id is fixed at Create, and the last notice must carry the same one.
    if (c.flows.front() == OrderFlow::Create) {
        EXPECT_FALSE(notices.front().orderId.empty());
        EXPECT_EQ(last.orderId, notices.front().orderId);
    } else {
        EXPECT_TRUE(last.orderId.empty()) << "failed before the order existed";
    }
    EXPECT_FALSE(TolvaIAP::Bridge()->IsPaying()) << "the one-payment flag is free again";
    if (c.payment != PaymentType::Unknown) {
        // Exactly one payment per purchase, tied by its text to the order announced in the first
        // notice.
        ASSERT_EQ(library->payments.size(), 1u);
        EXPECT_EQ(library->payments[0].type, static_cast<int>(c.payment));
        EXPECT_EQ(library->payments[0].text["order_id"], notices.front().orderId);
        EXPECT_EQ(library->payments[0].text["product_id"], c.product);
    } else {
        EXPECT_TRUE(library->payments.empty());
    }
    // Both counts stay 0 when verify_order fails: the receipt remains unfinished and nothing is
    // delivered.
    EXPECT_EQ(static_cast<int>(library->finished.size()), c.finished);
    EXPECT_EQ(Deliveries(), c.deliveries);
    EXPECT_EQ(compliance ? static_cast<int>(compliance->alerts.size()) : 0, c.alerts);
    if (c.alerts) {
        EXPECT_EQ(compliance->alerts[0].title, "健康系统提示");
        EXPECT_EQ(compliance->alerts[0].button, "我知道了");
    }
    // Every purchase that got past the option check reported its start, and each end once.
    const auto names = ReportNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "charge_complete"), 1);
    // A zero price (-2002) is refused after the option check, so it still expects one start.
    EXPECT_EQ(std::count(names.begin(), names.end(), "charge_start"), c.code == -2004 ? 0 : 1);
    // Nothing secret reaches the log.
    for (const auto& entry : log_.entries()) {
        // "rcpt_" is the prefix RecordingPayLibrary gives its receipts, so this catches any
        // receipt of the run.
        EXPECT_EQ(entry.message.find("rcpt_"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("prepare_id"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("wechat_params"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("alipay_method"), std::string::npos) << entry.message;
    }
    // A purchase can start right away.
    notices.clear();
    // Leftover outcomes or faults of the row would otherwise decide how the second purchase goes.
    library->outcomes.clear();
    server_.Faults().ClearAll();
    TolvaIAP::Service()->Execute(Order());
    player_->RunFrames(1, 0.0);
    // With options that offer nothing, the second purchase may already have failed after one
    // frame, so a notice counts as well as the flag.
    EXPECT_TRUE(TolvaIAP::Bridge()->IsPaying() || !notices.empty());
}

// Row names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseFlowTest, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zantrel::test
