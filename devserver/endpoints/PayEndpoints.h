#pragma once

#include "SdkAppTable.h"
#include "SdkReply.h"
#include "SdkSignatureCheck.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Server;
struct Request;

// The pay server: POST "/v1/pay/create_order", "/v1/pay/create_order_sandbox",
// "/v1/pay/verify_order" and "/v1/pay/verify_order_sandbox", every one signed.
//
// Create needs the bearer token of the body's "user_id", a known app ("app_id"), a catalogue
// product whose price is "money", a "quantity" of at least 1 and a "pay_category" the app
// enables (99999, the sandbox, only on the sandbox path). It answers the order id,
// "prepare_id" and the provider's payment data: "wechat_params" for 4, a signed
// "alipay_method" for 3. A limited product is refused with 40021.
//
// Verify needs a known order of its own kind (sandbox or not). A non-empty "user_id" needs its
// bearer token and must own the order; an empty one is a missed receipt of the library. Outside
// the sandbox "receipt" and "tx_id" are required and a tx id belongs to one order only. The
// first success delivers the order, a repeat only answers success. "pay_category" is not
// checked. Lines go to the print sink; receipts, prepay ids and signs never do. Thread-safe.
class PayEndpoints {
public:
    static constexpr int kLimited = 40021;
    static constexpr int kForbidden = 40300;
    static constexpr int kUnknownOrder = 40400;
    static constexpr int kTxTaken = 40900;
    static constexpr std::int32_t kSandboxCategory = 99999;

    struct Product {
        std::string id;
        std::int64_t price = 0;  // minor units
        bool limited = false;
    };
    struct Order {
        std::string id;
        std::string appId;
        std::string userId;
        std::string productId;
        std::int64_t quantity = 1;
        std::int32_t category = 0;
        bool sandbox = false;
        std::string txId;
        int deliveries = 0;
    };
    struct Settings {
        std::shared_ptr<SdkAppTable> apps = SdkAppTable::WithDemoApp();
        std::vector<Product> catalogue = DemoCatalogue();
        // The user id a bearer token stands for; none (or no function) refuses the token.
        std::function<std::optional<std::string>(const std::string& token)> userOfToken;
        // Where the "[pay] ..." lines go; none: standard output.
        std::function<void(const std::string&)> print;
        // When set, the orders are read from this JSON file at start and written back after each
        // change (a temporary file renamed over it), so a later server knows them.
        std::filesystem::path ordersFile;
    };

    // gem_60 600, gem_300 3000, gem_limit 600 (limited).
    static std::vector<Product> DemoCatalogue();

    PayEndpoints();
    explicit PayEndpoints(Settings settings);

    SdkReply Create(const Request& request, const nlohmann::json& params, bool sandbox);
    SdkReply Verify(const Request& request, const nlohmann::json& params, bool sandbox);

    std::optional<Order> FindOrder(const std::string& id) const;
    std::vector<Order> Orders() const;

private:
    // None when the request's bearer token stands for userId; the refusal otherwise.
    std::optional<SdkReply> CheckUser(const Request& request, const std::string& userId) const;
    void Print(const std::string& line) const;
    std::string Sign(const std::string& text) const;
    void LoadOrders();
    void SaveOrdersLocked() const;

    const Settings settings_;
    const std::string secret_;
    mutable std::mutex mutex_;
    std::map<std::string, Order> orders_;
    std::map<std::string, std::string> txOrders_;  // tx id -> order id
};

void RegisterPayEndpoints(Server& server, std::shared_ptr<PayEndpoints> endpoints = std::make_shared<PayEndpoints>(),
                          std::shared_ptr<SdkSignatureCheck> signatures = nullptr);

}  // namespace devserver
