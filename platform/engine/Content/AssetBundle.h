#pragma once

#include "Content/Asset.h"
#include "Object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetRequest;
class BundleReader;

// An open bundle (the container of BundleCodec.h). Assets are found by full path, by file name or
// by file name without extension (exact, case-sensitive; see BundleReader::Find), decoded on first
// load and then shared. A bundle's name is the
// one stored inside it; two bundles of one name cannot be open at once, as in the engine.
// Main thread only (loads that finish later need the Player's frame loop).
class AssetBundle final : public Object {
    struct Key {};

public:
    AssetBundle(Key, std::unique_ptr<BundleReader> reader);
    ~AssetBundle() override;

    // Reads header and table only; entries are read (and checked against their hash) when loaded.
    // None, with a warning, when the file is missing or not a bundle or its name is already open.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
    // Checks the image's trailing SHA-256 first. None as above.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes);
    // The same for bytes whose hash the caller compared with a trusted one a moment ago: the
    // trailer's SHA-256 is not computed again (entries are still checked when loaded).
    static std::shared_ptr<AssetBundle> LoadFromVerifiedMemory(std::vector<uint8_t> bytes);

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static std::shared_ptr<AssetBundle> GetLoaded(std::string_view bundleName);
    // An asset of any open bundle by its full path (how references reach loaded dependencies).
    static std::shared_ptr<Asset> LoadFromAnyBundle(std::string_view fullPath);
    // Open bundles outlive a Player; tests call this in their tear-down.
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

    bool Contains(std::string_view name) const;
    // Full paths in table order.
    std::vector<std::string> GetAllAssetNames() const;
    bool isStreamedSceneAssetBundle() const;
    std::vector<std::string> GetAllScenePaths() const;

    // None, with an error log, for an unknown name, a damaged entry, content that does not decode,
    // a scene bundle, or a bundle already unloaded. Loading twice gives the same object.
    std::shared_ptr<Asset> LoadAsset(std::string_view name);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name));
    }
    // The same, finished on a later frame (in the Player's main-thread step); never inside this call.
    std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name);

    // Closes the bundle. With unloadAllLoadedObjects every asset loaded from it is destroyed (and
    // counts as none); without, they stay usable but are no longer shared with later loads.
    // Requests still in flight finish with none. The bundle itself counts as none afterwards.
    void Unload(bool unloadAllLoadedObjects);

private:
    static std::shared_ptr<AssetBundle> Open(std::unique_ptr<BundleReader> reader, const std::string& source);
    std::shared_ptr<Asset> LoadIndex(size_t index);
    std::shared_ptr<Asset> Resolve(std::string_view path);
    void RegisterScenes();

    std::unique_ptr<BundleReader> reader_;
    std::vector<std::shared_ptr<Asset>> loaded_;  // by entry index
    std::vector<bool> decoding_;                  // guards against assets that refer to themselves
    bool unloaded_ = false;
};

}  // namespace engine
