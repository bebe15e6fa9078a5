/*
 * Tests creating and verifying pay orders, first over HTTP and then by direct calls. In the HTTP
 * tests the fixture starts a local server, Post signs and sends a JSON body, and the checks
 * compare the answer with the stored orders and the printed lines. Verification builds on
 * creation: an order id from a create call goes into the verify body, together with a transaction
 * id that stays tied to that order. The last test bypasses the server and runs two endpoint
 * objects one after the other on one orders file, to show what survives a restart.
 */
#include "support/TempDir.h"
#include "Server.h"
#include "endpoints/PayEndpoints.h"
#include "endpoints/SdkSignatureCheck.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>
#include <ctime>
#include <mutex>

namespace {

using devserver::PayEndpoints;
using nlohmann::json;

// Status 0 with a null body means that no HTTP response arrived. A response that is not JSON keeps
// its status but has a discarded body, on which value() throws instead of giving its default.
struct Answer {
    int status = 0;
    json body;
};

// The pay endpoints with two users ("u1" token "t1", "u2" token "t2") and a recorded print sink.
class PayEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PayEndpoints::Settings settings;
        settings.userOfToken = [](const std::string& token) -> std::optional<std::string> {
            if (token == "t1") return "u1";
            if (token == "t2") return "u2";
            return std::nullopt;
        };
        settings.print = [this](const std::string& line) {
            // The handlers run on a server thread while the test waits in its client call, so the
            // list needs the lock both here and in Printed.
            std::lock_guard lock(mutex_);
            printed_.push_back(line);
        };
        endpoints_ = std::make_shared<PayEndpoints>(std::move(settings));
        // The routes are in place before the server starts, so the first request already finds
        // them.
        devserver::RegisterPayEndpoints(server_, endpoints_);
        server_.Start();
    }

    Answer Post(const std::string& path, const json& body, const std::string& token = "t1", bool sign = true) {
        httplib::Client client("127.0.0.1", server_.Port());
        // The body is turned into text once, and that same string is both signed and sent. The
        // signature covers the exact text, so the two must not differ by even a space.
        const std::string text = body.dump();
        httplib::Headers headers;
        if (sign) {
            // The counter gives each signed request of a test its own nonce: "nonce1abcdefabcdef",
            // then "nonce2abcdefabcdef" and so on.
            const std::string nonce = "nonce" + std::to_string(++nonce_) + "abcdefabcdef";
            const std::string timestamp = std::to_string(std::time(nullptr));
            headers.emplace("nonce", nonce);
            headers.emplace("timestamp", timestamp);
            headers.emplace("sign", devserver::SdkSignatureCheck::Sign(timestamp, nonce, text));
        }
        // An empty token leaves the header out altogether, which is how the tests make a request
        // without a login.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto result = client.Post(path, headers, text, "application/json");
        if (!result) return {};
        return {result->status, json::parse(result->body, nullptr, false)};
    }

    // A body that the normal create path accepts as it stands. The money of 600 is the price of
    // gem_60, so a test that picks another product has to set a matching amount too.
    static json CreateBody(const std::string& product = "gem_60", int category = 4) {
        return {{"user_id", "u1"}, {"game_area", "s1"},        {"game_nickname", "n"},  {"game_uid", "7"},
                {"money", "600"},  {"currency", "CNY"},        {"product_id", product}, {"product_name", "60"},
                {"quantity", 1},   {"pay_category", category}, {"extra", ""},           {"app_id", "grintax-demo"}};
    }
    std::string CreateOrder(const std::string& path = "/v1/pay/create_order", json body = CreateBody()) {
        const Answer a = Post(path, body);
        // EXPECT is used because ASSERT returns without a value and cannot compile in a function
        // that returns a string. After a failure the test therefore goes on, with an empty order
        // id if the answer has none.
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body.value("order_id", "");
    }
    // The transaction id defaults to tx_1 for any order, so verifying two orders with the defaults
    // is a conflict, not two payments.
    static json VerifyBody(const std::string& order, const std::string& user = "u1", const std::string& tx = "tx_1") {
        return {{"order_id", order}, {"pay_category", 4},   {"product_id", "gem_60"},
                {"user_id", user},   {"receipt", "rcpt_1"}, {"tx_id", tx}};
    }
    std::vector<std::string> Printed() {
        std::lock_guard lock(mutex_);
        return printed_;
    }

    std::atomic<int> nonce_{0};
    std::mutex mutex_;
    std::vector<std::string> printed_;
    std::shared_ptr<PayEndpoints> endpoints_;
    // Declared last and so destroyed first, while the mutex, the lines and the endpoints that its
    // handlers use still exist.
    devserver::Server server_;
};

TEST_F(PayEndpointsTest, CreateRefusesEveryBadFieldWithItsAnswer) {
    struct Case {
        const char* name;
        // Edits a body that is otherwise valid, so that a refusal can be put down to this one
        // change or to the token.
        std::function<void(json&)> change;
        std::string token;
        int status;
        int code;
        bool sandbox = false;
    };
    const Case cases[] = {
        {"no token", [](json&) {}, "", 401, 40100},
        {"unknown token", [](json&) {}, "t9", 401, 40100},
        {"another user's token", [](json&) {}, "t2", 403, PayEndpoints::kForbidden},
        {"empty user", [](json& b) { b["user_id"] = ""; }, "t1", 400, 40000},
        {"unknown app", [](json& b) { b["app_id"] = "nope"; }, "t1", 404, PayEndpoints::kUnknownOrder},
        {"unknown product", [](json& b) { b["product_id"] = "gem_1"; }, "t1", 400, 40000},
        {"money not the price", [](json& b) { b["money"] = "1200"; }, "t1", 400, 40000},
        {"money a fraction", [](json& b) { b["money"] = 600.5; }, "t1", 400, 40000},
        {"money with a sign", [](json& b) { b["money"] = "+600"; }, "t1", 400, 40000},
        {"quantity 0", [](json& b) { b["quantity"] = 0; }, "t1", 400, 40000},
        {"quantity a fraction", [](json& b) { b["quantity"] = 1.5; }, "t1", 400, 40000},
        {"category not enabled", [](json& b) { b["pay_category"] = 2; }, "t1", 400, 40000},
        {"sandbox category outside the sandbox", [](json& b) { b["pay_category"] = 99999; }, "t1", 400, 40000},
        {"limited product", [](json& b) { b["product_id"] = "gem_limit"; }, "t1", 400, PayEndpoints::kLimited},
        {"limited product in the sandbox",
         [](json& b) {
             // The sandbox does not lift the purchase limit. The category is changed as well
             // because this path is for category 99999, so the limit is the one thing left to
             // refuse.
             b["product_id"] = "gem_limit";
             b["pay_category"] = 99999;
         },
         "t1", 400, PayEndpoints::kLimited, true},
    };
    for (const Case& c : cases) {
        json body = CreateBody();
        c.change(body);
        const Answer a = Post(c.sandbox ? "/v1/pay/create_order_sandbox" : "/v1/pay/create_order", body, c.token);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body.value("code", 0), c.code) << c.name;
    }
    // None of the refused requests may leave an order behind, not even one that failed on a late
    // check.
    EXPECT_TRUE(endpoints_->Orders().empty());
    // The body and token are good here; leaving out the nonce, timestamp and sign headers is
    // enough for a 403.
    EXPECT_EQ(Post("/v1/pay/create_order", CreateBody(), "t1", false).status, 403) << "unsigned";
}

TEST_F(PayEndpointsTest, CreateAnswersTheProvidersPaymentDataAndLogsNoSecret) {
    const Answer wechat = Post("/v1/pay/create_order", CreateBody("gem_60", 4));
    ASSERT_EQ(wechat.status, 200);
    const std::string id = wechat.body["order_id"];
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(id.rfind("ord_", 0), 0u);
    ASSERT_TRUE(wechat.body["wechat_params"].is_object());
    for (const char* key : {"partnerid", "prepayid", "noncestr", "timestamp", "sign"})
        EXPECT_TRUE(wechat.body["wechat_params"].contains(key)) << key;
    EXPECT_EQ(wechat.body["wechat_params"]["prepayid"], wechat.body["prepare_id"]);
    EXPECT_FALSE(wechat.body.contains("alipay_method"));

    json alipayBody = CreateBody("gem_300", 3);
    // Money may be a number as well as a string of digits. It is the price of one item: 3000 with
    // a quantity of 2 gives the amount=6000 expected below.
    alipayBody["money"] = 3000;
    alipayBody["quantity"] = 2;
    const Answer alipay = Post("/v1/pay/create_order", alipayBody);
    ASSERT_EQ(alipay.status, 200);
    const std::string method = alipay.body["alipay_method"];
    EXPECT_NE(method.find("amount=6000"), std::string::npos);
    EXPECT_NE(method.find("&sign="), std::string::npos);
    EXPECT_FALSE(alipay.body.contains("wechat_params"));

    const auto order = endpoints_->FindOrder(alipay.body["order_id"]);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->quantity, 2);
    EXPECT_EQ(order->userId, "u1");
    const auto printed = Printed();
    // One line for each of the two orders, in the order they were created.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "[pay] created order " + id + " product gem_60 category 4");
    for (const std::string& line : printed) {
        EXPECT_EQ(line.find(wechat.body["prepare_id"].get<std::string>()), std::string::npos);
        EXPECT_EQ(line.find(wechat.body["wechat_params"]["sign"].get<std::string>()), std::string::npos);
    }
}

TEST_F(PayEndpointsTest, VerifyDeliversOnceToTheOwnerAndRefusesStrangers) {
    const std::string id = CreateOrder();
    // A second order that stays unpaid; it is needed later to try a transaction id that already
    // belongs to the first one.
    const std::string other = CreateOrder();
    struct Case {
        const char* name;
        json body;
        std::string token;
        int status;
        int code;
    };
    const Case refusals[] = {
        {"unknown order", VerifyBody("ord_nope"), "t1", 404, PayEndpoints::kUnknownOrder},
        {"user without its token", VerifyBody(id), "", 401, 40100},
        {"user with another's token", VerifyBody(id), "t2", 403, PayEndpoints::kForbidden},
        {"user who does not own it", VerifyBody(id, "u2"), "t2", 403, PayEndpoints::kForbidden},
        {"no receipt",
         [&] {
             // The lambda is called on the spot, so the case holds a finished body without the
             // receipt.
             json b = VerifyBody(id);
             b.erase("receipt");
             return b;
         }(),
         "t1", 400, 40000},
        {"empty tx id", VerifyBody(id, "u1", ""), "t1", 400, 40000},
        {"sandbox path for a normal order", VerifyBody(id), "t1", 404, PayEndpoints::kUnknownOrder},
    };
    for (const Case& c : refusals) {
        // The path is chosen by the word "sandbox" in the case name, so renaming a case can change
        // the request it sends.
        const bool sandboxPath = std::string(c.name).find("sandbox") != std::string::npos;
        const Answer a = Post(sandboxPath ? "/v1/pay/verify_order_sandbox" : "/v1/pay/verify_order", c.body, c.token);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body.value("code", 0), c.code) << c.name;
    }
    // The order must still be undelivered here, or the delivery counts at the end of the test
    // would prove nothing.
    EXPECT_EQ(endpoints_->FindOrder(id)->deliveries, 0);

    json verify = VerifyBody(id);
    verify["pay_category"] = 2;  // not checked on verify
    EXPECT_EQ(Post("/v1/pay/verify_order", verify).status, 200);
    // Sends tx_1 for the same order a second time, with an empty user id. A repeat of a known
    // payment is answered with 200, so a sender that retries gets a success and stops.
    EXPECT_EQ(Post("/v1/pay/verify_order", VerifyBody(id, "")).status, 200)
        << "a repeat, as a missed receipt, without token";
    // A transaction id and an order are tied one to one: tx_1 cannot pay for a second order, and
    // an order paid with tx_1 takes no other id.
    EXPECT_EQ(Post("/v1/pay/verify_order", VerifyBody(other, "u1", "tx_1")).status, 409) << "tx id of another order";
    EXPECT_EQ(Post("/v1/pay/verify_order", VerifyBody(id, "u1", "tx_2")).status, 409)
        << "another tx id for a paid order";
    // Both accepted calls count here, the first and its repeat, while the two 409 answers do not.
    // The goods still go out once, which the single delivered line below shows.
    EXPECT_EQ(endpoints_->FindOrder(id)->deliveries, 2);
    int deliveredLines = 0;
    for (const std::string& line : Printed()) {
        if (line == "[pay] delivered order " + id + " product gem_60 x1 to user u1") ++deliveredLines;
        EXPECT_EQ(line.find("rcpt_"), std::string::npos);
    }
    EXPECT_EQ(deliveredLines, 1);
}

TEST_F(PayEndpointsTest, SandboxOrdersNeedNoReceiptAndAMissedReceiptReachesTheOwner) {
    json sandboxBody = CreateBody();
    sandboxBody["pay_category"] = 99999;
    const std::string sandbox = CreateOrder("/v1/pay/create_order_sandbox", sandboxBody);
    // Holds neither a receipt nor a transaction id, so the same body can show the difference
    // between the two verify paths.
    json verify = {{"order_id", sandbox}, {"pay_category", 99999}, {"product_id", "gem_60"}, {"user_id", "u1"}};
    // Has to leave the order unpaid, since the next line verifies that same order through the
    // sandbox path.
    EXPECT_EQ(Post("/v1/pay/verify_order", verify).status, 400) << "normal path wants a receipt";
    EXPECT_EQ(Post("/v1/pay/verify_order_sandbox", verify).status, 200);

    const std::string missed = CreateOrder();
    // No user id and no token: the receiver can come only from the stored order, which CreateBody
    // made for u1, as the printed line confirms.
    EXPECT_EQ(Post("/v1/pay/verify_order", VerifyBody(missed, "", "tx_9"), "").status, 200);
    const auto printed = Printed();
    EXPECT_EQ(printed.back(), "[pay] delivered order " + missed + " product gem_60 x1 to user u1");
}

}  // namespace

namespace {

TEST(PayEndpointsStoreTest, ALaterServerKnowsTheOrdersAndDeliversNoneTwice) {
    const testsupport::TempDir scratch("zt-pay-orders");
    const auto file = scratch.path() / "orders.json";
    std::vector<std::string> printed;
    // Builds new settings for each endpoint object, but with the same file and the same list of
    // lines, so the deliveries of both runs add up in one place.
    auto settings = [&] {
        PayEndpoints::Settings s;
        s.ordersFile = file;
        s.userOfToken = [](const std::string& token) -> std::optional<std::string> {
            return token == "t1" ? std::optional<std::string>("u1") : std::nullopt;
        };
        s.print = [&](const std::string& line) { printed.push_back(line); };
        return s;
    };
    // Direct calls need the bearer header to name the user, but no signature headers.
    devserver::Request bearer;
    bearer.headers.emplace_back("Authorization", "Bearer t1");
    const json create = {{"user_id", "u1"}, {"app_id", "grintax-demo"}, {"product_id", "gem_60"}, {"money", "600"},
                         {"quantity", 1},   {"pay_category", 4}};
    std::string delivered, waiting;
    {
        // The inner block destroys this object before the next one is made, so the orders can
        // reach the second one only through the file.
        PayEndpoints first(settings());
        delivered = first.Create(bearer, create, false).body["order_id"];
        waiting = first.Create(bearer, create, false).body["order_id"];
        EXPECT_EQ(first
                      .Verify(bearer, {{"order_id", delivered}, {"user_id", "u1"}, {"receipt", "r1"}, {"tx_id", "tx1"}},
                              false)
                      .status,
                  200);
    }
    PayEndpoints next(settings());
    ASSERT_EQ(next.Orders().size(), 2u);
    const devserver::Request none;
    // The missed receipt of the waiting order arrives at the next server: delivered once.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            next.Verify(none, {{"order_id", waiting}, {"user_id", ""}, {"receipt", "r2"}, {"tx_id", "tx2"}}, false)
                .status,
            200);
    // This order was paid in the first run. The same transaction id is accepted again, but must
    // not print a second delivery.
    EXPECT_EQ(next.Verify(none, {{"order_id", delivered}, {"user_id", ""}, {"receipt", "r1"}, {"tx_id", "tx1"}}, false)
                  .status,
              200);
    EXPECT_EQ(
        next.Verify(none, {{"order_id", waiting}, {"user_id", ""}, {"receipt", "r3"}, {"tx_id", "tx1"}}, false).status,
        409)
        << "a tx id stays with its order across restarts";
    int deliveries = 0;
    // The comparison adds 1 for a line that starts with the prefix and 0 for any other. The
    // expected 2 is one delivery from the first object and one from the next.
    for (const auto& line : printed) deliveries += line.rfind("[pay] delivered", 0) == 0;
    EXPECT_EQ(deliveries, 2) << "one per order, none again after the restart";
}

}  // namespace
