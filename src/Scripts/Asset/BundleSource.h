#pragma once

#include "Networking/WebRequest.h"
#include "Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace zantrel {

class AssetManifest;

// The bundle loader below the asset requests: a bundle is loaded after its dependencies and taken
// from the first source that has it (editor build folder, local cache, packaged folder, CDN);
// concurrent requests for one bundle share one load; a download is checked against the path-hash
// table, saved into the cache and recorded. Open bundles stay open until UnloadAssetBundle.
// AssetManager forwards its bundle members here. Main thread only; routines run on the
// AssetManager host.
class BundleSource {
public:
    using BundleCallback = std::function<void(std::shared_ptr<engine::AssetBundle>)>;

    BundleSource() = delete;

    // Calls onComplete(bundle or nothing) once. An open bundle is answered inside the call.
    static engine::Routine LoadAB(std::string assetBundleName, BundleCallback onComplete);
    // Closes the bundle and destroys every asset loaded from it; nothing for a bundle not open.
    static void UnloadAssetBundle(std::string_view assetBundleName);

    // A GET of url with the 10 s time-out, not yet sent.
    static std::shared_ptr<engine::WebRequest> GetAssetBundle(std::string url);
    // The finished request's body opened in memory; nothing when it is not a bundle.
    static std::shared_ptr<engine::AssetBundle> LoadBundleFromResponse(const engine::WebRequest& request);
    // Opens a bundle of the editor's build folder (errors logged); nothing when absent.
    static std::shared_ptr<engine::AssetBundle> TryLoadBundleFromBuildDirectory(std::string_view name);

    static std::shared_ptr<engine::AssetBundle> GetLoaded(std::string_view name);
    // Every open bundle this loader recorded, by name in name order.
    static std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundle>>> LoadedBundles();
    static void Record(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle);
    static bool IsLoading(std::string_view name);

    // The bundle manifest whose dependencies LoadAB follows (none: no dependencies).
    static void SetManifest(std::shared_ptr<AssetManifest> manifest);
    static const std::shared_ptr<AssetManifest>& manifest();

    // Closes every bundle this loader opened and forgets all state (tests).
    static void ResetForTests();

private:
    static engine::Routine RequestLoadAB(std::string name, BundleCallback onComplete);
    static engine::Routine DownloadFromRemote(std::string name, BundleCallback onComplete);
    static void DownloadInEnd(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle,
                              const BundleCallback& onComplete);
    static std::shared_ptr<engine::AssetBundle> TryLoadFromLocal(const std::string& name);
    static std::shared_ptr<engine::AssetBundle> TryLoadFromStreamingAssets(const std::string& name);
};

}  // namespace zantrel
