#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace zantrel {

class AssetManifest;

// What a debug report describes: the bundles the asset layer has open (by cache file name), the
// keys of its asset cache and the current bundle manifest.
struct DebugAssetState {
    std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundle>>> openBundles;
    std::vector<std::string> cachedAssetKeys;
    std::shared_ptr<AssetManifest> manifest;

    // From the asset layer now: every bundle its loader has open and every live asset cache entry
    // (bundle assets and texts alike).
    static DebugAssetState Capture();
};

}  // namespace zantrel
