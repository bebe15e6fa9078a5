/*
 * Puts LinuxPayLibrary through payments with scripted outcomes and checks the answer codes, the
 * purchases file and the receipts posted by InitSdk. A payment goes in through Pay, which blocks
 * for its answer; Listing then reads what was stored, and the Listener collects what
 * NativeBroadcaster delivers. The script and the broadcaster's listener are shared by the whole
 * process, so the fixture sets them before a test and clears them afterwards. A purchase moves
 * from pending or paid to finished, and a second library on the same folder picks it up where the
 * first left it.
 */
#include "support/TempDir.h"
#include "EncryptedStore.h"
#include "Guid.h"
#include "LinuxPayLibrary.h"
#include "LogCapture.h"
#include "NativeBroadcaster.h"
#include "NativeCallback.h"
#include "NativeNotificationListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <optional>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <regex>

namespace android {
namespace {

// Good for one request and one wait. A second answer would throw from set_value, and Wait and
// AnsweredWithin each take the promise's single future, so a test may call one of them, once.
class Answer final : public NativeCallback {
public:
    struct Result {
        bool success = false;
        std::string json;
        std::int32_t code = 0;
    };
    void InvokeSuccessHandler(const std::string& json) override { promise_.set_value({true, json, 0}); }
    void InvokeFailureHandler(std::int32_t code, const std::string&) override { promise_.set_value({false, {}, code}); }
    Result Wait() {
        auto future = promise_.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return future.get();
    }
    // A wait of zero just looks whether the answer is there already.
    bool AnsweredWithin(std::chrono::milliseconds wait) {
        return promise_.get_future().wait_for(wait) == std::future_status::ready;
    }

private:
    std::promise<Result> promise_;
};

// Collects posts; Flush waits until everything broadcast before it has arrived.
class Listener final : public NativeNotificationListener {
public:
    // A post without a payload is stored with an empty one, so both forms end up in the same list.
    void Post(const std::string& identifier) override { Record(identifier, ""); }
    void Post(const std::string& identifier, const std::string& raw) override { Record(identifier, raw); }
    // Sends a marker through the broadcaster and waits for it to come back, which relies on posts
    // being delivered in order. The flag is cleared so that the next call waits for its own
    // marker, and the list is handed over and emptied, so each call returns just the posts since
    // the last one. After 10 seconds it returns what it has.
    std::vector<std::pair<std::string, std::string>> Flush() {
        NativeBroadcaster::Instance().Broadcast("flush");
        // Locked only after Broadcast, because Record takes the same mutex and would block if the
        // post were delivered on this thread. A marker that is already in is still noticed, as
        // wait_for tests the flag first.
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(10), [&] { return flushed_; });
        flushed_ = false;
        return std::exchange(posts_, {});
    }

private:
    void Record(const std::string& id, const std::string& raw) {
        std::lock_guard lock(mutex_);
        // The marker itself is kept out of the collected posts.
        if (id == "flush")
            flushed_ = true;
        else
            posts_.emplace_back(id, raw);
        wake_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool flushed_ = false;
    std::vector<std::pair<std::string, std::string>> posts_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PayLibraryTest : public ::testing::Test {
protected:
    // Runs before each test, so an outcome scripted by an earlier one cannot leak in, and the
    // listener starts without posts.
    void SetUp() override {
        scratch_.emplace("zt-pay");
        folder_ = scratch_->path() / "pay";
        listener_ = std::make_shared<Listener>();
        NativeBroadcaster::Instance().SetListener(listener_);
        LinuxPayLibrary::ResetScript();
    }
    // Detaches the listener first, so that later broadcasts in this process do not reach this
    // test's object.
    void TearDown() override {
        NativeBroadcaster::Instance().SetListener(nullptr);
        LinuxPayLibrary::ResetScript();
        scratch_.reset();
    }
    // Each call builds a new library on the same folder; a second one acts as the next run of the
    // app.
    std::unique_ptr<LinuxPayLibrary> Library() {
        return std::make_unique<LinuxPayLibrary>(LinuxPayLibrary::Options{folder_, {}});
    }
    static std::string WeChatOrder(const std::string& id) {
        return nlohmann::json{{"order_id", id}, {"product_id", "gem_60"}, {"wechat_params", {{"prepayid", "p"}}}}
            .dump();
    }
    // Blocks until the answer comes, so it is not for silent payments, which have none.
    Answer::Result Pay(LinuxPayLibrary& library, std::int32_t type, const std::string& text) {
        auto answer = std::make_shared<Answer>();
        library.ExecutePayment(type, text, answer);
        return answer->Wait();
    }
    // Use this after something has been stored: a missing file reads as empty text, and parsing
    // that throws.
    nlohmann::json Listing() { return nlohmann::json::parse(ReadAll(folder_ / LinuxPayLibrary::kPurchasesFile)); }

    engine::LogCapture log_;
    std::optional<testsupport::TempDir> scratch_;
    std::filesystem::path folder_;
    std::shared_ptr<Listener> listener_;
};

TEST(PayOutcomeTest, ParsesEachFormAndRefusesTheRest) {
    using K = PayOutcome::Kind;
    // An empty kind means the text must be refused. A failure needs a whole number other than 0
    // after the equals sign: fail=-7 gives Fail with code -7, while fail=0, fail= and fail=3x are
    // refused. Case counts too, so Success is not success.
    struct Case {
        const char* text;
        std::optional<K> kind;
        std::int32_t code;
    } cases[] = {{"success", K::Success, 0},
                 {"cancel", K::Cancel, 0},
                 {"pending", K::Pending, 0},
                 {"silent", K::Silent, 0},
                 {"fail=-7", K::Fail, -7},
                 {"fail=40021", K::Fail, 40021},
                 {"fail=", {}, 0},
                 {"fail=0", {}, 0},
                 {"fail=3x", {}, 0},
                 {"Success", {}, 0},
                 {"", {}, 0}};
    for (const Case& c : cases) {
        const auto parsed = PayOutcome::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.text;
        // A refused text has no value to look into.
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, *c.kind) << c.text;
        EXPECT_EQ(parsed->code, c.code) << c.text;
    }
}

TEST_F(PayLibraryTest, RefusesUnknownTypesAndPaymentTextsWithoutTheirProviderData) {
    auto library = Library();
    // The first two cases carry a text that is good for type 4, so the type alone is what gets
    // them refused. The rest use known types with a text that lacks what that type needs: type 3
    // wants a non-empty alipay_method, type 4 wants wechat_params.
    struct Case {
        std::int32_t type;
        std::string text;
        std::int32_t code;
    } cases[] = {
        {1, WeChatOrder("o1"), LinuxPayLibrary::kUnsupported},
        {99999, WeChatOrder("o1"), LinuxPayLibrary::kUnsupported},
        {4, R"({"order_id":"o1","product_id":"gem_60"})", LinuxPayLibrary::kBadArguments},
        {3, WeChatOrder("o1"), LinuxPayLibrary::kBadArguments},
        {3, R"({"order_id":"o1","alipay_method":""})", LinuxPayLibrary::kBadArguments},
        {4, R"({"product_id":"gem_60","wechat_params":{}})", LinuxPayLibrary::kBadArguments},
        {4, "not json", LinuxPayLibrary::kBadArguments},
    };
    for (const Case& c : cases) {
        const auto result = Pay(*library, c.type, c.text);
        EXPECT_FALSE(result.success) << c.type << " " << c.text;
        EXPECT_EQ(result.code, c.code) << c.type << " " << c.text;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / LinuxPayLibrary::kPurchasesFile))
        << "a refused payment stores nothing";
    EXPECT_TRUE(library->HasPayment(2) && library->HasPayment(3) && library->HasPayment(4));
    EXPECT_FALSE(library->HasPayment(1) || library->HasPayment(99999));
}

// A cancel answers with the code of its payment type, -2003 for type 4 and 6001 for type 3, while
// a scripted failure passes its own number on. Pending is answered as a failure too, yet it is
// stored, because the payment may still go through.
TEST_F(PayLibraryTest, ScriptedOutcomesAnswerTheirCodesAndStoreOnlyRealPayments) {
    auto library = Library();
    struct Case {
        const char* outcome;
        std::int32_t type;
        bool success;
        std::int32_t code;
        const char* state;  // stored state, "" when nothing is stored
    } cases[] = {
        {"success", 4, true, 0, "paid"},
        {"cancel", 4, false, -2003, ""},
        {"cancel", 3, false, 6001, ""},
        {"fail=-77", 4, false, -77, ""},
        {"pending", 4, false, LinuxPayLibrary::kPending, "pending"},
    };
    std::size_t stored = 0;
    int n = 0;
    for (const Case& c : cases) {
        // The outcome is set again for each round, before the payment it is meant for.
        LinuxPayLibrary::Script(*PayOutcome::Parse(c.outcome));
        const std::string order = "o" + std::to_string(++n);
        const std::string text =
            c.type == 3
                ? nlohmann::json{{"order_id", order}, {"product_id", "gem_60"}, {"alipay_method", "a=1&sign=x"}}.dump()
                : WeChatOrder(order);
        const auto result = Pay(*library, c.type, text);
        EXPECT_EQ(result.success, c.success) << c.outcome;
        EXPECT_EQ(result.code, c.code) << c.outcome;
        // Counts rows as they come: success makes 1, the two cancels and the failure add none, and
        // pending makes 2. A row stored by one of those three would make the listing 3 long here
        // and fail the comparison.
        if (*c.state) {
            const nlohmann::json listing = Listing();
            ASSERT_EQ(listing.size(), ++stored) << "stored before the answer: " << c.outcome;
            EXPECT_EQ(listing.back()["order_id"], order);
            EXPECT_EQ(listing.back()["state"], c.state);
        }
    }
    EXPECT_EQ(Listing().size(), stored);
}

TEST_F(PayLibraryTest, ReceiptsAreRandomStoredEncryptedAndNeverListed) {
    auto library = Library();
    const auto first = Pay(*library, 4, WeChatOrder("o1"));
    const auto second = Pay(*library, 4, WeChatOrder("o2"));
    ASSERT_TRUE(first.success && second.success);
    // Both answers come from the same product and differ in order id; receipt and tx_id must
    // differ between them as well.
    const nlohmann::json a = nlohmann::json::parse(first.json), b = nlohmann::json::parse(second.json);
    const std::regex receipt("rcpt_[0-9a-f]{48}"), tx("tx_[0-9a-f]{24}");
    EXPECT_TRUE(std::regex_match(a["receipt"].get<std::string>(), receipt));
    EXPECT_TRUE(std::regex_match(a["tx_id"].get<std::string>(), tx));
    EXPECT_EQ(a["product_id"], "gem_60");
    EXPECT_NE(a["receipt"], b["receipt"]);
    EXPECT_NE(a["tx_id"], b["tx_id"]);

    // The listing may show the transaction id but not the receipt, and the receipt must not be
    // readable as text in the database file either. Whoever needs it gets it from the payment's
    // answer or from the posts of InitSdk.
    const std::string listing = ReadAll(folder_ / LinuxPayLibrary::kPurchasesFile);
    EXPECT_EQ(listing.find("rcpt_"), std::string::npos);
    EXPECT_NE(listing.find(a["tx_id"].get<std::string>()), std::string::npos);
    EXPECT_EQ(ReadAll(folder_ / EncryptedStore::kDatabaseFile).find(a["receipt"].get<std::string>()),
              std::string::npos);
}

// Follows three payments through two library objects. InitSdk posts all unfinished receipts in a
// single post, in the order they were paid, and turns the pending one into a paid one.
// FinishOrderStatus takes a receipt out of later posts, so after finishing the first and third
// only the middle one is posted again.
TEST_F(PayLibraryTest, InitPostsUnfinishedReceiptsOnceEachTimeAndSettlesPendingOnes) {
    {
        auto library = Library();
        library->InitSdk();
        EXPECT_TRUE(listener_->Flush().empty()) << "nothing held, nothing posted";
        const auto paid = nlohmann::json::parse(Pay(*library, 4, WeChatOrder("paid")).json);
        LinuxPayLibrary::Script(PayOutcome{PayOutcome::Kind::Pending, 0});
        EXPECT_EQ(Pay(*library, 4, WeChatOrder("later")).code, LinuxPayLibrary::kPending);
        Pay(*library, 4, WeChatOrder("done"));
        // New rows go to the end, so the last one belongs to the payment just made.
        const auto done = Listing().back();
        // Finish the third by its receipt: read it from the next post.
        library->InitSdk();
        const auto posts = listener_->Flush();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].first, "com.tolva.iap.miss.receipt");
        const nlohmann::json receipts = nlohmann::json::parse(posts[0].second);
        ASSERT_EQ(receipts.size(), 3u) << "the pending one counts as paid now";
        EXPECT_EQ(receipts[0]["order_id"], "paid");
        EXPECT_EQ(receipts[0]["receipt"], paid["receipt"]);
        EXPECT_EQ(receipts[0]["tx_id"], paid["tx_id"]);
        EXPECT_EQ(receipts[1]["order_id"], "later");
        EXPECT_EQ(receipts[2]["order_id"], done["order_id"]);
        // Receipts are finished by their receipt string, not by order id. The unknown one below
        // must neither throw nor finish another purchase: the next library still posts exactly one
        // receipt.
        library->FinishOrderStatus(receipts[0]["receipt"]);
        library->FinishOrderStatus(receipts[2]["receipt"]);
        library->FinishOrderStatus("rcpt_unknown");
    }
    // A new library object (the next run) sees the same purchases.
    auto library = Library();
    library->InitSdk();
    const auto posts = listener_->Flush();
    ASSERT_EQ(posts.size(), 1u);
    const nlohmann::json receipts = nlohmann::json::parse(posts[0].second);
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0]["order_id"], "later");
    library->FinishOrderStatus(receipts[0]["receipt"]);
    // With the last receipt finished, InitSdk has nothing to report and makes no post at all,
    // rather than one with an empty list.
    library->InitSdk();
    EXPECT_TRUE(listener_->Flush().empty());
    for (const auto& row : Listing()) EXPECT_EQ(row["state"], "finished");
}

TEST_F(PayLibraryTest, SilentPaymentsNeverAnswer) {
    auto library = Library();
    // A scripted outcome lasts for one payment: o1 is silent, and o2 below succeeds without a new
    // script.
    LinuxPayLibrary::Script(PayOutcome{PayOutcome::Kind::Silent, 0});
    auto answer = std::make_shared<Answer>();
    library->ExecutePayment(4, WeChatOrder("o1"), answer);
    // The next payment's answer comes after the silent one would have.
    EXPECT_TRUE(Pay(*library, 4, WeChatOrder("o2")).success);
    EXPECT_FALSE(answer->AnsweredWithin(std::chrono::milliseconds(0)));
}

TEST_F(PayLibraryTest, ProductListAnswersCatalogueProductsInTheAskedOrder) {
    auto library = Library();
    auto answer = std::make_shared<Answer>();
    // Unknown ids are left out without an error, and the answer follows the order asked for: three
    // ids go in, and gem_300 and gem_60 come back in that order.
    library->FetchProductList(R"(["gem_300","nope","gem_60"])", answer);
    const auto result = answer->Wait();
    ASSERT_TRUE(result.success);
    const nlohmann::json products = nlohmann::json::parse(result.json);
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0]["id"], "gem_300");
    EXPECT_EQ(products[0]["price"], "3000");
    EXPECT_EQ(products[1]["id"], "gem_60");
    auto bad = std::make_shared<Answer>();
    // One entry that is not a string fails the whole request, even though gem_60 by itself would
    // be found.
    library->FetchProductList(R"(["gem_60",3])", bad);
    EXPECT_EQ(bad->Wait().code, LinuxPayLibrary::kBadArguments);
}

}  // namespace
}  // namespace android
