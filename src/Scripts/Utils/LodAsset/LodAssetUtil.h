#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zantrel {

class LODAssetManifest;

// The device's level of detail and the redirection of asset paths to their generated variants.
// The level is chosen once per start (Init) and remembered in the preference "LodAssetType".
// Main thread only.
class LodAssetUtil {
public:
    enum class LodAssetEnum : int32_t { Base = 0, Low = 1, Mid = 2, High = 3 };

    static constexpr const char* AssetPath = "Assets/Bundle/LODGenerated";
    static constexpr const char* KEY = "LodAssetType";

    LodAssetUtil() = delete;

    // The stored level when there is one; else Low on the web player and Base elsewhere.
    static void Init();
    // Sets and stores the level (fully effective at the next start).
    static void SetLodAssetType(LodAssetEnum type);
    static LodAssetEnum LodAssetType();
    static void SetLodManifest(std::shared_ptr<LODAssetManifest> manifest);
    static const std::shared_ptr<LODAssetManifest>& lodMainifest();

    // "Assets/Bundle/LODGenerated/<level name>".
    static std::string GetDirPath();
    // The variant's path when the level is not Base and the loaded manifest lists url; else url.
    static std::string GetPath(std::string_view url);
    static bool HasPath(std::string_view url);
    // Whether the manifest has an entry for the bundle file name without its extension.
    static bool HashAssetForHash(std::string_view bundleName);

    // Base, no manifest (tests).
    static void ResetForTests();
};

std::string_view to_string(LodAssetUtil::LodAssetEnum value);

}  // namespace zantrel
