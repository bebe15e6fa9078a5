#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

namespace zantrel {

class AssetManifest;

// Which bundles and text files the launch task DownAssetLocalSave fetches: by load level, level of
// detail and content hash, plus the dependencies of the chosen bundles. Pure: everything it looks
// at comes in through Inputs (the launch task fills them from the asset layer).
class DownloadSelection {
public:
    struct Inputs {
        const AssetManifest* manifest = nullptr;
        const std::map<std::string, std::string>* localManifest = nullptr;  // cached name -> content hash
        const std::vector<std::string>* shipped = nullptr;                  // names in the package
        // The server's content hash of a cache file ("Bundle" or "Configs", name); empty when unlisted.
        std::function<std::string(const std::string& folder, const std::string& name)> serverHash;
        LodAssetUtil::LodAssetEnum lodLevel = LodAssetUtil::LodAssetEnum::Base;
        // Whether the level-of-detail manifest lists a variant of the Base bundle.
        std::function<bool(const std::string& bundleName)> hasLodVariant;
        int32_t localSaveAssetLevel = -1;
        // Whether a cached file whose recorded hash is the server's still holds those bytes; a
        // damaged one is fetched again (the check may drop it from *localManifest). Unset: trusted.
        std::function<bool(const std::string& folder, const std::string& name)> cachedIntact;
    };

    DownloadSelection() = delete;

    // The bundles to fetch, in manifest order; *sizeKB gets the sum of their sizes.
    static std::vector<std::string> Bundles(const Inputs& in, int32_t* sizeKB);
    // The text files to fetch, in manifest order; none when the level is below 0.
    static std::vector<std::string> Texts(const Inputs& in);
    // Appends the dependencies of the listed bundles (and theirs), skipping those cached with the
    // server's current hash; every name appears once, in the order added.
    static void AddDependenciesToDownload(const Inputs& in, std::vector<std::string>& list);
};

}  // namespace zantrel
