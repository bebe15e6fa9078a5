#include "LinuxPayLibrary.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Debug.h"
#include "EncryptedStore.h"
#include "Hash.h"
#include "NativeBroadcaster.h"
#include "NativeCallbackOnce.h"

#include <openssl/rand.h>

#include <charconv>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace android {

namespace {

constexpr const char* kStoreKey = "pay.purchases";

// One lock for every library object of the process: they share the data folder. Never destroyed:
// a library object released at the process's end may still run its queued answers.
std::mutex& ProcessLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::deque<PayOutcome>& ScriptQueue() {
    static auto* queue = new std::deque<PayOutcome>;
    return *queue;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<std::uint8_t> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("random generator failed");
    return runtime::ToHex(buffer);
}

bool SupportedType(std::int32_t type) { return type == 2 || type == 3 || type == 4; }

}  // namespace

std::optional<PayOutcome> PayOutcome::Parse(std::string_view text) {
    if (text == "success") return PayOutcome{Kind::Success, 0};
    if (text == "cancel") return PayOutcome{Kind::Cancel, 0};
    if (text == "pending") return PayOutcome{Kind::Pending, 0};
    if (text == "silent") return PayOutcome{Kind::Silent, 0};
    constexpr std::string_view prefix = "fail=";
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view number = text.substr(prefix.size());
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || code == 0)
        return std::nullopt;
    return PayOutcome{Kind::Fail, code};
}

LinuxPayLibrary::LinuxPayLibrary() : LinuxPayLibrary(Options{}) {}

LinuxPayLibrary::LinuxPayLibrary(Options options) : options_(std::move(options)), looper_("PayLibrary") {
    if (options_.catalogue.empty()) options_.catalogue = DefaultCatalogue();
}

LinuxPayLibrary::~LinuxPayLibrary() = default;

std::vector<nlohmann::ordered_json> LinuxPayLibrary::DefaultCatalogue() {
    auto product = [](const char* id, const char* name, const char* price) {
        nlohmann::ordered_json p;
        p["id"] = id;
        p["name"] = name;
        p["description"] = "";
        p["price"] = price;
        p["currencyCode"] = "CNY";
        return p;
    };
    return {product("gem_60", "60 宝石", "600"), product("gem_300", "300 宝石", "3000"),
            product("gem_limit", "限购宝石", "600")};
}

std::filesystem::path LinuxPayLibrary::DataFolder() const {
    if (!options_.dataFolder.empty()) return options_.dataFolder;
    return std::filesystem::path(engine::Application::persistentDataPath()) / "PayLibrary";
}

void LinuxPayLibrary::Script(PayOutcome outcome) {
    std::lock_guard lock(ProcessLock());
    ScriptQueue().push_back(outcome);
}

void LinuxPayLibrary::ResetScript() {
    std::lock_guard lock(ProcessLock());
    ScriptQueue().clear();
}

PayOutcome LinuxPayLibrary::NextOutcome() {
    std::lock_guard lock(ProcessLock());
    auto& queue = ScriptQueue();
    if (queue.empty()) return PayOutcome{};
    PayOutcome next = queue.front();
    queue.pop_front();
    return next;
}

nlohmann::json LinuxPayLibrary::LoadLocked() const {
    auto store = EncryptedStore::ForFolder(DataFolder());
    const std::optional<std::string> text = store->Get(kStoreKey);
    if (!text) return nlohmann::json::array();
    nlohmann::json purchases = nlohmann::json::parse(*text, nullptr, false);
    if (!purchases.is_array()) throw std::runtime_error("stored purchases unreadable");
    return purchases;
}

void LinuxPayLibrary::SaveLocked(const nlohmann::json& purchases) const {
    EncryptedStore::ForFolder(DataFolder())->Set(kStoreKey, purchases.dump());
    nlohmann::ordered_json listing = nlohmann::ordered_json::array();
    for (const auto& p : purchases) {
        nlohmann::ordered_json row;
        row["order_id"] = p.value("order_id", "");
        row["product_id"] = p.value("product_id", "");
        row["tx_id"] = p.value("tx_id", "");
        row["state"] = p.value("state", "");
        listing.push_back(std::move(row));
    }
    std::string error;
    if (!runtime::AtomicFile::WriteText(DataFolder() / kPurchasesFile, listing.dump(2), &error))
        engine::Debug::LogError("PayLibrary: purchases.json not written - " + error);
}

void LinuxPayLibrary::InitSdk() {
    nlohmann::ordered_json missed = nlohmann::ordered_json::array();
    try {
        std::lock_guard lock(ProcessLock());
        nlohmann::json purchases = LoadLocked();
        bool settled = false;
        for (auto& p : purchases) {
            if (p.value("state", "") == "pending") {
                p["state"] = "paid";
                settled = true;
            }
            if (p.value("state", "") != "paid") continue;
            nlohmann::ordered_json receipt;
            receipt["order_id"] = p.value("order_id", "");
            receipt["product_id"] = p.value("product_id", "");
            receipt["tx_id"] = p.value("tx_id", "");
            receipt["receipt"] = p.value("receipt", "");
            missed.push_back(std::move(receipt));
        }
        if (settled) SaveLocked(purchases);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("PayLibrary: stored purchases not read - ") + e.what());
        return;
    }
    if (!missed.empty()) NativeBroadcaster::Instance().Broadcast(kMissReceiptNotification, missed.dump());
}

void LinuxPayLibrary::FetchProductList(const std::string& idsJson, std::shared_ptr<NativeCallback> callback) {
    auto answer = std::make_shared<NativeCallbackOnce>("NativePayWrapper.FetchProductList", std::move(callback));
    const nlohmann::json ids = nlohmann::json::parse(idsJson, nullptr, false);
    bool valid = ids.is_array();
    if (valid)
        for (const auto& id : ids) valid = valid && id.is_string();
    if (!valid) {
        looper_.Post([answer] { answer->Failure(kBadArguments, "商品编号列表不是文本数组"); });
        return;
    }
    nlohmann::ordered_json products = nlohmann::ordered_json::array();
    for (const auto& id : ids)
        for (const auto& product : options_.catalogue)
            if (product.value("id", "") == id.get<std::string>()) {
                products.push_back(product);
                break;
            }
    looper_.Post([answer, text = products.dump()] { answer->Success(text); });
}

void LinuxPayLibrary::ExecutePayment(std::int32_t paymentType, const std::string& paymentJson,
                                     std::shared_ptr<NativeCallback> callback) {
    auto answer = std::make_shared<NativeCallbackOnce>("NativePayWrapper.ExecutePayment", std::move(callback));
    auto refuse = [&](std::int32_t code, std::string message) {
        looper_.Post([answer, code, message = std::move(message)] { answer->Failure(code, message); });
    };
    if (!SupportedType(paymentType)) return refuse(kUnsupported, "不支持的支付方式");
    const nlohmann::json payment = nlohmann::json::parse(paymentJson, nullptr, false);
    if (!payment.is_object() || !payment.contains("order_id") || !payment["order_id"].is_string() ||
        payment["order_id"].get<std::string>().empty())
        return refuse(kBadArguments, "支付参数缺少订单号");
    if (paymentType == 4 && (!payment.contains("wechat_params") || !payment["wechat_params"].is_object()))
        return refuse(kBadArguments, "支付参数缺少 wechat_params");
    if (paymentType == 3 && (!payment.contains("alipay_method") || !payment["alipay_method"].is_string() ||
                             payment["alipay_method"].get<std::string>().empty()))
        return refuse(kBadArguments, "支付参数缺少 alipay_method");

    const PayOutcome outcome = NextOutcome();
    const std::string orderId = payment["order_id"].get<std::string>();
    const std::string productId = payment.value("product_id", "");
    looper_.Post([this, answer, outcome, paymentType, orderId, productId] {
        switch (outcome.kind) {
            case PayOutcome::Kind::Silent:
                return;
            case PayOutcome::Kind::Cancel:
                if (paymentType == 3)
                    answer->Failure(kAlipayCancelled, "用户中途取消");
                else
                    answer->Failure(kCancelled, "用户取消支付");
                return;
            case PayOutcome::Kind::Fail:
                answer->Failure(outcome.code, "支付失败");
                return;
            case PayOutcome::Kind::Success:
            case PayOutcome::Kind::Pending:
                break;
        }
        nlohmann::json record;
        record["order_id"] = orderId;
        record["product_id"] = productId;
        record["payment"] = paymentType;
        try {
            record["tx_id"] = "tx_" + RandomHex(12);
            record["receipt"] = "rcpt_" + RandomHex(24);
            record["state"] = outcome.kind == PayOutcome::Kind::Pending ? "pending" : "paid";
            std::lock_guard lock(ProcessLock());
            nlohmann::json purchases = LoadLocked();
            purchases.push_back(record);
            SaveLocked(purchases);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("PayLibrary: purchase not stored - ") + e.what());
            answer->Failure(kStoreFailed, "支付记录保存失败，未扣款");
            return;
        }
        if (outcome.kind == PayOutcome::Kind::Pending) {
            answer->Failure(kPending, "支付结果确认中");
            return;
        }
        nlohmann::ordered_json details;
        details["receipt"] = record["receipt"];
        details["tx_id"] = record["tx_id"];
        details["product_id"] = productId;
        answer->Success(details.dump());
    });
}

void LinuxPayLibrary::FinishOrderStatus(const std::string& receipt) {
    try {
        std::lock_guard lock(ProcessLock());
        nlohmann::json purchases = LoadLocked();
        for (auto& p : purchases)
            if (p.value("receipt", "") == receipt && p.value("state", "") != "finished") {
                p["state"] = "finished";
                SaveLocked(purchases);
                return;
            }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("PayLibrary: finish not stored - ") + e.what());
    }
}

bool LinuxPayLibrary::HasPayment(std::int32_t paymentType) { return SupportedType(paymentType); }

}  // namespace android
