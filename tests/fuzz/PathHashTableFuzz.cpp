// Path-hash tables and their signatures: the table's records merged into a map, the last 64
// bytes (when there are that many) checked as its signature under a fixed key.
#include "FuzzSupport.h"

#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Utils/DirHashTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const bool keyed =
        zantrel::AssetSettings::SetContentPublicKey("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    if (!keyed) std::abort();
    std::span<const uint8_t> table(data, size);
    std::span<const uint8_t> signature;
    if (size >= 64) {
        table = std::span<const uint8_t>(data, size - 64);
        signature = std::span<const uint8_t>(data + size - 64, 64);
    }
    (void)zantrel::ContentVerifier::VerifyTableSignature(table, signature);
    zantrel::DirHashMap map;
    (void)zantrel::DirHashTable::Merge(std::span<const uint8_t>(data, size), map);
    (void)zantrel::DirHashTable::Merge(table, map);
    return 0;
}
