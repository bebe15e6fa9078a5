#pragma once

#include "Content/DataAsset.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel {

// Data asset "LODAssetManifest": the asset paths that have a generated level-of-detail variant.
// Comparisons are exact and stop at the first match. Main thread only.
class LODAssetManifest final : public engine::DataAsset {
public:
    struct Entry {
        std::string path;          // asset path that has a variant
        std::string assetVersion;  // version or hash of the variant
        std::string nameHash;      // the Base bundle's file name without extension
    };

    static constexpr const char* TypeName = "LODAssetManifest";

    std::vector<Entry> entries;

    std::optional<std::string> GetHash(std::string_view path) const;
    bool HasPath(std::string_view path) const;
    bool HashAssetForHash(std::string_view nameHash) const;
    std::vector<std::string> GetAllPaths() const;
    // Updates the first entry with that path or appends one (used when the manifest is generated).
    void SetHash(const std::string& path, const std::string& assetVersion, const std::string& nameHash);

protected:
    // Reads "entries": [{"path", "assetVersion", "nameHash"}]; an entry that is not an object is
    // skipped, a missing member reads as empty text.
    void OnLoad(const runtime::Json& data, const engine::AssetResolver& resolver) override;
};

}  // namespace zantrel
