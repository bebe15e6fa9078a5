/*
 * Takes pay orders from creation to delivery. Create checks the request, stores an order and
 * answers with signed payment data; Verify finds that order again, ties a transaction id to it and
 * counts deliveries. Both share orders_ and txOrders_ under mutex_, and each change is written to
 * the orders file, when one is set, before the lock is released. The constructor reads that file
 * back, so delivery counts and used transaction ids carry over to a later run.
 */
#include "PayEndpoints.h"

#include "Request.h"
#include "SdkRoutes.h"
#include "Server.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace devserver {

namespace {

// Gives two hex digits per byte, so 12 bytes make 24 characters. A failing generator throws, so no
// id or secret is built from an unfilled buffer.
std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("random generator failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : buffer) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0F]);
    }
    return text;
}

SdkReply Bad(const std::string& message) { return SdkReply::Fail(400, SdkRoutes::kBadRequest, message); }

// A text member, none when absent or not a text.
std::optional<std::string> Text(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A whole number given as a JSON integer or as a text of digits; none for anything else
// (fractions, exponents, signs on texts, out of range).
std::optional<std::int64_t> Integer(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_integer()) {
        // Larger unsigned values would turn negative in the signed conversion below.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return it->get<std::int64_t>();
    }
    if (!it->is_string()) return std::nullopt;
    const std::string text = it->get<std::string>();
    // from_chars alone would accept a leading minus, so the digits are checked first: "600" gives
    // 600, while "-1", "6e2" and "" give none.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A run of digits too long for 64 bits passes the test above and is caught here as out of
    // range.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The scheme name is matched in any letter case: "Bearer abc" and "BEARER abc" both give "abc". An
// empty result means no usable token, and CheckUser refuses it.
std::string BearerOf(const Request& request) {
    const std::string header = request.Header("Authorization");
    const std::string prefix = "bearer ";
    if (header.size() <= prefix.size()) return {};
    std::string head = header.substr(0, prefix.size());
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head == prefix ? header.substr(prefix.size()) : std::string();
}

}  // namespace

std::vector<PayEndpoints::Product> PayEndpoints::DemoCatalogue() {
    return {{"gem_60", 600, false}, {"gem_300", 3000, false}, {"gem_limit", 600, true}};
}

PayEndpoints::PayEndpoints() : PayEndpoints(Settings{}) {}

// The signing secret is drawn anew for each instance, so signs from an earlier run cannot be
// reproduced. LoadOrders takes no lock because no other thread can hold the object yet.
PayEndpoints::PayEndpoints(Settings settings) : settings_(std::move(settings)), secret_(RandomHex(32)) { LoadOrders(); }

void PayEndpoints::LoadOrders() {
    if (settings_.ordersFile.empty()) return;
    std::ifstream in(settings_.ordersFile);
    if (!in) return;  // none yet
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    // Broken JSON parses to a discarded value and ends here too. Throwing stops the start, so the
    // next save cannot replace a damaged file with a nearly empty list.
    if (!list.is_array())
        throw std::runtime_error("pay orders file is not a JSON array: " + settings_.ordersFile.string());
    for (const auto& item : list) {
        Order order;
        // Absent members fall back to defaults, so an entry lacking some fields still loads.
        order.id = item.value("id", "");
        order.appId = item.value("appId", "");
        order.userId = item.value("userId", "");
        order.productId = item.value("productId", "");
        order.quantity = item.value("quantity", 1);
        order.category = item.value("category", 0);
        order.sandbox = item.value("sandbox", false);
        order.txId = item.value("txId", "");
        order.deliveries = item.value("deliveries", 0);
        if (order.id.empty()) continue;
        // txOrders_ is not stored in the file; it is rebuilt from the orders that carry a
        // transaction id.
        if (!order.txId.empty()) txOrders_[order.txId] = order.id;
        orders_[order.id] = order;
    }
}

// The caller must hold mutex_, since the whole table is walked and one shared temporary name is
// used.
void PayEndpoints::SaveOrdersLocked() const {
    if (settings_.ordersFile.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, order] : orders_)
        list.push_back({{"id", order.id},
                        {"appId", order.appId},
                        {"userId", order.userId},
                        {"productId", order.productId},
                        {"quantity", order.quantity},
                        {"category", order.category},
                        {"sandbox", order.sandbox},
                        {"txId", order.txId},
                        {"deliveries", order.deliveries}});
    const std::filesystem::path temporary = settings_.ordersFile.string() + ".tmp";
    {
        // The inner block closes the file before the rename. If the write is seen to fail, the
        // previous orders file stays as it was.
        std::ofstream out(temporary, std::ios::trunc);
        out << list.dump(2);
        if (!out) return;
    }
    std::error_code ec;
    // The error code form does not throw, so a failed rename leaves the change in memory only and
    // the request still succeeds.
    std::filesystem::rename(temporary, settings_.ordersFile, ec);
}

void PayEndpoints::Print(const std::string& line) const {
    if (settings_.print) {
        settings_.print(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// HMAC-SHA256 keyed with secret_, as lower-case hex: 32 bytes give 64 characters.
std::string PayEndpoints::Sign(const std::string& text) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

// A missing or unknown token gives 401, a valid token of another user 403. Without a userOfToken
// function owner stays empty, so each request checked here gets 401.
std::optional<SdkReply> PayEndpoints::CheckUser(const Request& request, const std::string& userId) const {
    const std::string token = BearerOf(request);
    std::optional<std::string> owner;
    if (!token.empty() && settings_.userOfToken) owner = settings_.userOfToken(token);
    if (!owner) return SdkReply::Fail(401, SdkRoutes::kUnauthorized, "Unauthorized");
    if (*owner != userId) return SdkReply::Fail(403, kForbidden, "user_id 与登录用户不一致");
    return std::nullopt;
}

// The first failed check decides the answer, and the order is stored after the last one, so a
// refused request leaves nothing behind.
SdkReply PayEndpoints::Create(const Request& request, const nlohmann::json& params, bool sandbox) {
    const auto userId = Text(params, "user_id");
    if (!userId || userId->empty()) return Bad("缺少参数 user_id");
    if (auto refused = CheckUser(request, *userId)) return *refused;
    const auto appId = Text(params, "app_id");
    if (!appId || appId->empty()) return Bad("缺少参数 app_id");
    const auto app = settings_.apps ? settings_.apps->Find(*appId) : std::nullopt;
    if (!app) return SdkReply::Fail(404, kUnknownOrder, "应用不存在");
    const auto productId = Text(params, "product_id");
    if (!productId) return Bad("缺少参数 product_id");
    auto product = std::find_if(settings_.catalogue.begin(), settings_.catalogue.end(),
                                [&](const Product& p) { return p.id == *productId; });
    if (product == settings_.catalogue.end()) return Bad("商品不存在");
    const auto money = Integer(params, "money");
    // money is compared with the price of one piece, whatever the quantity: three gem_60 need
    // money 600, while the amount built below is 1800.
    if (!money || *money != product->price) return Bad("money 与商品价格不符");
    const auto quantity = Integer(params, "quantity");
    if (!quantity || *quantity < 1) return Bad("quantity 至少为 1");
    const auto category = Integer(params, "pay_category");
    if (!category) return Bad("缺少参数 pay_category");
    // The sandbox category depends on the path alone and is not looked up in the app's list. Any
    // other category, on either path, needs an entry in "app_pay_item" with the same number and
    // "enable" true.
    bool enabled = sandbox && *category == kSandboxCategory;
    if (*category != kSandboxCategory)
        for (const auto& item : app->initInfo.value("app_pay_item", nlohmann::json::array()))
            if (item.is_object() && item.value("category", -1) == *category && item.value("enable", false))
                enabled = true;
    if (!enabled) return Bad("支付方式未开启");
    // Being the last check, this answer is given only for a request that is otherwise valid.
    if (product->limited) return SdkReply::Fail(400, kLimited, "您本月的充值金额已达上限，请下月再试");

    Order order;
    order.id = "ord_" + RandomHex(12);
    order.appId = *appId;
    order.userId = *userId;
    order.productId = *productId;
    order.quantity = *quantity;
    // The narrowing loses nothing: an enabled category equals either kSandboxCategory or an int
    // read from the app's list.
    order.category = static_cast<std::int32_t>(*category);
    order.sandbox = sandbox;
    {
        // Insert and save share one lock, so the file is written from a table that no other
        // request is changing.
        std::lock_guard lock(mutex_);
        orders_[order.id] = order;
        SaveOrdersLocked();
    }
    Print("[pay] created order " + order.id + " product " + order.productId + " category " +
          std::to_string(order.category));

    nlohmann::ordered_json answer;
    answer["order_id"] = order.id;
    const std::string prepayId = "wx" + RandomHex(14);
    answer["prepare_id"] = prepayId;
    answer["uuid"] = RandomHex(16);
    answer["pay_method"] = std::to_string(order.category);
    const std::string amount = std::to_string(product->price * order.quantity);
    if (order.category == 4) {
        nlohmann::ordered_json wechat;
        wechat["appid"] = order.appId;
        wechat["partnerid"] = "1900000109";
        wechat["prepayid"] = prepayId;
        wechat["package"] = "Sign=WXPay";
        wechat["noncestr"] = RandomHex(16);
        wechat["timestamp"] = std::to_string(std::time(nullptr));
        // The sign covers the compact dump of the members set so far, in insertion order. A member
        // added above changes the sign; one added after this line is not covered.
        wechat["sign"] = Sign(wechat.dump());
        answer["wechat_params"] = std::move(wechat);
    } else if (order.category == 3) {
        const std::string text = "app_id=" + order.appId + "&order_id=" + order.id + "&product_id=" + order.productId +
                                 "&amount=" + amount + "&nonce=" + RandomHex(8);
        // The sign covers the whole text before "&sign=", including the random nonce, so two equal
        // orders differ in sign.
        answer["alipay_method"] = text + "&sign=" + Sign(text);
    }
    return SdkReply::Ok(std::move(answer));
}

SdkReply PayEndpoints::Verify(const Request& request, const nlohmann::json& params, bool sandbox) {
    const auto orderId = Text(params, "order_id");
    if (!orderId || orderId->empty()) return Bad("缺少参数 order_id");
    const auto userId = Text(params, "user_id");
    if (!userId) return Bad("缺少参数 user_id");
    if (!userId->empty())
        if (auto refused = CheckUser(request, *userId)) return *refused;
    const auto receipt = Text(params, "receipt");
    const auto txId = Text(params, "tx_id");
    // Outside the sandbox this guarantees that txId holds a value, which the dereferences under
    // the lock below depend on.
    if (!sandbox && (!receipt || receipt->empty() || !txId || txId->empty())) return Bad("缺少参数 receipt 或 tx_id");

    Order delivered;
    {
        // One lock spans the lookup, the transaction check and the delivery count. Split up, two
        // requests at once could both see zero deliveries or both claim one transaction id.
        std::lock_guard lock(mutex_);
        auto it = orders_.find(*orderId);
        // An order of the other kind is answered as unknown, so a sandbox order cannot be verified
        // on the normal path.
        if (it == orders_.end() || it->second.sandbox != sandbox)
            return SdkReply::Fail(404, kUnknownOrder, "订单不存在");
        Order& order = it->second;
        if (!userId->empty() && order.userId != *userId) return SdkReply::Fail(403, kForbidden, "订单不属于该用户");
        if (const auto productId = Text(params, "product_id");
            productId && !productId->empty() && *productId != order.productId)
            return Bad("product_id 与订单不符");
        if (!sandbox) {
            auto taken = txOrders_.find(*txId);
            // Once order A holds T1, order B with T1 is refused, and so is A with T2. A with T1
            // again passes, which lets a client repeat a verify.
            if ((taken != txOrders_.end() && taken->second != order.id) || (!order.txId.empty() && order.txId != *txId))
                return SdkReply::Fail(409, kTxTaken, "交易号已用于其他订单");
            txOrders_[*txId] = order.id;
            order.txId = *txId;
        }
        // The first success sees 0 and copies the order; a repeat sees 1 or more and leaves the
        // copy's id empty, so the delivery line below is skipped. The count is saved, so this also
        // holds after a reload.
        if (order.deliveries++ == 0) delivered = order;
        SaveOrdersLocked();
    }
    if (!delivered.id.empty())
        Print("[pay] delivered order " + delivered.id + " product " + delivered.productId + " x" +
              std::to_string(delivered.quantity) + " to user " + delivered.userId);
    nlohmann::ordered_json answer;
    answer["order_id"] = *orderId;
    answer["message"] = "支付成功";
    return SdkReply::Ok(std::move(answer));
}

// Returns a copy, which stays valid after the lock is released and does not follow later changes.
std::optional<PayEndpoints::Order> PayEndpoints::FindOrder(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = orders_.find(id);
    if (it == orders_.end()) return std::nullopt;
    return it->second;
}

// The copies come in order of id, the map's order, not in order of creation.
std::vector<PayEndpoints::Order> PayEndpoints::Orders() const {
    std::lock_guard lock(mutex_);
    std::vector<Order> all;
    for (const auto& [id, order] : orders_) all.push_back(order);
    return all;
}

void RegisterPayEndpoints(Server& server, std::shared_ptr<PayEndpoints> endpoints,
                          std::shared_ptr<SdkSignatureCheck> signatures) {
    SdkRoutes routes(server, std::move(signatures));
    SdkRoutes::RouteOptions signedOnly;
    signedOnly.signedRequest = true;
    // Each pass registers one create and one verify route. The handlers copy the flag and share
    // ownership of endpoints, so both outlast this function.
    for (const bool sandbox : {false, true}) {
        const std::string suffix = sandbox ? "_sandbox" : "";
        routes.Json("POST", "/v1/pay/create_order" + suffix, signedOnly,
                    [endpoints, sandbox](const Request& request, const nlohmann::json& params) {
                        return endpoints->Create(request, params, sandbox);
                    });
        routes.Json("POST", "/v1/pay/verify_order" + suffix, signedOnly,
                    [endpoints, sandbox](const Request& request, const nlohmann::json& params) {
                        return endpoints->Verify(request, params, sandbox);
                    });
    }
}

}  // namespace devserver
