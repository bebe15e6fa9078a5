#pragma once

#include "Model/IAPReceipt.h"

#include <cstddef>
#include <vector>

namespace zantrel {

// The verified missed receipts not yet handed out, kept in the SDK storage (key
// "iap.miss.receipts") so that they survive a restart; at most kCapacity, the oldest go first.
// Main thread.
class MissReceiptStore {
public:
    static constexpr const char* kStorageKey = "iap.miss.receipts";
    static constexpr std::size_t kCapacity = 100;

    // Reads what an earlier run kept.
    void Load();
    void Append(const IAPReceipt& receipt);
    // The receipts, and an empty list (stored too).
    std::vector<IAPReceipt> TakeAll();
    const std::vector<IAPReceipt>& Receipts() const { return receipts_; }

private:
    void Save() const;
    std::vector<IAPReceipt> receipts_;
};

}  // namespace zantrel
