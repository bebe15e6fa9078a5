/*
 * Keeps missed receipts in memory and writes the whole list as one JSON text after each change.
 * Load must come before the first Append, which would otherwise overwrite what was stored.
 */
#include "Bridge/Android/MissReceiptStore.h"

#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Utils/IAPLogManager.h"

namespace zantrel {

namespace {

// Looked up for each use; while it gives null, the list lives in memory only.
std::shared_ptr<IRegisterDataStorage> Storage() {
    return ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
}

}  // namespace

void MissReceiptStore::Load() {
    receipts_.clear();
    auto storage = Storage();
    if (!storage) return;
    const auto text = storage->GetText(kStorageKey);
    if (!text || text->empty()) return;
    try {
        const runtime::Json list = runtime::Json::parse(*text);
        if (!list.is_array()) throw std::invalid_argument("not an array");
        for (const auto& item : list) receipts_.push_back(IAPReceipt::FromJson(item));
    } catch (const std::exception& e) {
        // Entries read before the error are dropped too: if the third of three is bad, none
        // remains.
        IAPLogManager::Manager()->LogError(std::string("已保存的漏单收据无法读取 - ") + e.what());
        receipts_.clear();
    }
}

void MissReceiptStore::Append(const IAPReceipt& receipt) {
    receipts_.push_back(receipt);
    // One append adds one receipt, so dropping the oldest restores the size.
    if (receipts_.size() > kCapacity) {
        IAPLogManager::Manager()->LogWarning("漏单收据超过上限，丢弃最早的一条 - " + receipts_.front().Id);
        receipts_.erase(receipts_.begin());
    }
    Save();
}

std::vector<IAPReceipt> MissReceiptStore::TakeAll() {
    std::vector<IAPReceipt> all = std::move(receipts_);
    // A moved-from vector has no guaranteed content; clearing it ensures that Save writes an empty
    // list.
    receipts_.clear();
    Save();
    return all;
}

void MissReceiptStore::Save() const {
    auto storage = Storage();
    if (!storage) return;
    runtime::Json list = runtime::Json::array();
    for (const auto& receipt : receipts_) list.push_back(receipt.ToJson());
    storage->SetText(kStorageKey, list.dump());
}

}  // namespace zantrel
