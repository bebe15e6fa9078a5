#pragma once

#include "Scripts/Asset/Debugger/DebugAssetInfo.h"
#include "Scripts/Asset/Debugger/DebugBundleInfo.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zantrel {

// What the player holds at one frame: the cached assets (ordered by assetUrl) and the open bundles
// (ordered by bundleSha1Name), each numbered from 1. Wire form: UTF-8 JSON of these members.
struct DebugReport {
    int32_t frameCount = 0;
    std::vector<DebugAssetInfo> assetInfos;
    std::vector<DebugBundleInfo> bundleInfos;

    DebugReport();

    static std::vector<uint8_t> Serialize(const DebugReport& report);
    // Absent members keep their defaults; nothing for bytes that are not such an object.
    static std::optional<DebugReport> Deserialize(std::span<const uint8_t> data);
};

}  // namespace zantrel
