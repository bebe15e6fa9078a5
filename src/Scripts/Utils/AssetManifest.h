#pragma once

#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

#include "Content/DataAsset.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel {

// Data asset "AssetManifest": the bundles of the content with their dependencies, sizes, load
// levels and level-of-detail kinds, and the text files. The names come from the CDN: a name that
// is not a cache file name ("<10 hex digits>.bundle|.csv|.manifest") is logged and skipped, so
// every name this asset hands out is safe to use as a file name. Main thread only.
class AssetManifest final : public engine::DataAsset {
public:
    struct BundleDetails {
        std::vector<std::string> Dependencies;  // every bundle this one needs
        int32_t Size = 0;                       // kilobytes
        uint8_t LoadLevel = 0;                  // downloaded at start when at most the saved level
        LodAssetUtil::LodAssetEnum LodType = LodAssetUtil::LodAssetEnum::Base;
    };

    static constexpr const char* TypeName = "AssetManifest";

    std::vector<std::string> BundleKeys;
    std::vector<BundleDetails> BundleValues;  // parallel to BundleKeys
    std::vector<std::string> ConfigKeys;
    std::map<std::string, BundleDetails> bundleDic;

    // Empty for a name not listed.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    int32_t GetBundleSize(std::string_view bundleName) const;
    uint8_t GetBundleLevel(std::string_view bundleName) const;
    LodAssetUtil::LodAssetEnum GetLodType(std::string_view bundleName) const;

    // Rebuilds bundleDic from the two lists (what enabling the asset does).
    void BuildBundleDic();

protected:
    // Absent lists read as empty; members of the wrong type fail the load.
    void OnLoad(const runtime::Json& data, const engine::AssetResolver& resolver) override;
    void OnEnable() override { BuildBundleDic(); }

private:
    const BundleDetails* Find(std::string_view bundleName) const;
};

}  // namespace zantrel
