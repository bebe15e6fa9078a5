#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantrel {

// One asset of the asset cache in a debug report.
struct DebugAssetInfo {
    uint32_t idx = 0;                           // from 1, in report order
    std::string assetUrl;                       // the cache key
    std::string assetName;                      // the key's file-name part
    std::vector<std::string> referenceBundles;  // its bundle (when open), then that bundle's dependencies

    friend bool operator==(const DebugAssetInfo&, const DebugAssetInfo&) = default;
};

}  // namespace zantrel
