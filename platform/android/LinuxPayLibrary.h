#pragma once

#include "NativeLooper.h"
#include "NativePayWrapper.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace android {

// How the local pay library ends the next payment: "success", "cancel", "pending",
// "fail=CODE" or "silent" (never answers).
struct PayOutcome {
    enum class Kind { Success, Cancel, Pending, Fail, Silent };
    Kind kind = Kind::Success;
    std::int32_t code = 0;  // Fail

    static std::optional<PayOutcome> Parse(std::string_view text);
};

// NativePayWrapper on this machine: a local emulation of the providers for types 2, 3 and 4.
// A payment ends as scripted (Script, one outcome per payment, success when the script is
// empty). A successful or pending payment gets a receipt "rcpt_" + 48 hex digits and a
// transaction id "tx_" + 24 hex digits from the system's cryptographic generator; it is saved
// in the EncryptedStore of the data folder before the answer goes out, and
// "<dataFolder>/purchases.json" lists every purchase (order, product, tx id, state; never the
// receipt). A pending payment answers kPending and counts as paid from the next InitSdk on.
// InitSdk posts the receipts of paid, unfinished purchases once through NativeBroadcaster.
class LinuxPayLibrary final : public NativePayWrapper {
public:
    static constexpr std::int32_t kCancelled = -2003;
    static constexpr std::int32_t kAlipayCancelled = 6001;
    static constexpr std::int32_t kPending = 8000;
    static constexpr std::int32_t kBadArguments = -1;
    static constexpr std::int32_t kUnsupported = -4;
    static constexpr std::int32_t kStoreFailed = -5;

    struct Options {
        // Empty: "<persistentDataPath>/PayLibrary".
        std::filesystem::path dataFolder;
        // Store products in the answer's form; empty: DefaultCatalogue().
        std::vector<nlohmann::ordered_json> catalogue;
    };

    LinuxPayLibrary();
    explicit LinuxPayLibrary(Options options);
    // Answers still queued go out before this returns.
    ~LinuxPayLibrary() override;

    void InitSdk() override;
    void FetchProductList(const std::string& idsJson, std::shared_ptr<NativeCallback> callback) override;
    void ExecutePayment(std::int32_t paymentType, const std::string& paymentJson,
                        std::shared_ptr<NativeCallback> callback) override;
    void FinishOrderStatus(const std::string& receipt) override;
    bool HasPayment(std::int32_t paymentType) override;

    // Process-wide: the outcomes of the next payments, in order (any library object).
    static void Script(PayOutcome outcome);
    static void ResetScript();

    static std::vector<nlohmann::ordered_json> DefaultCatalogue();
    static constexpr const char* kPurchasesFile = "purchases.json";

    std::filesystem::path DataFolder() const;

private:
    static PayOutcome NextOutcome();
    // Under the process lock: the stored purchases (receipts included).
    nlohmann::json LoadLocked() const;
    void SaveLocked(const nlohmann::json& purchases) const;

    Options options_;
    NativeLooper looper_;
};

}  // namespace android
