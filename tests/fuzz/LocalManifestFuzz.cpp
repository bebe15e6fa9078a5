// The local cache manifest as the cache reads it at start.
#include "FuzzSupport.h"

#include "Application.h"
#include "Scripts/Asset/LocalAssetCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const bool configured = [] {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = fuzz::ScratchDir() / "data";
        engine::Application::Configure(settings);
        return true;
    }();
    (void)configured;
    fuzz::WriteFile(fuzz::ScratchDir() / "data" / zantrel::LocalAssetCache::LOCAL_ASSET_MANIFEST, data, size);
    zantrel::LocalAssetCache::InitSaveLocalPath();
    for (const auto& [name, hash] : zantrel::LocalAssetCache::LocalManifestCache()) {
        (void)zantrel::LocalAssetCache::GetBundleLocalFilePath(name);
        (void)hash;
    }
    return 0;
}
