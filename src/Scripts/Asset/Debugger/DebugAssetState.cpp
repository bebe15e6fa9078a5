/*
 * Copies the asset layer's current lists into one value; the shared pointers in it keep the
 * manifest and bundle objects alive while it exists.
 */
#include "Scripts/Asset/Debugger/DebugAssetState.h"

#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/BundleSource.h"
#include "Scripts/Utils/AssetManifest.h"

namespace zantrel {

DebugAssetState DebugAssetState::Capture() {
    DebugAssetState state;
    state.manifest = AssetManager::manifest();
    state.openBundles = BundleSource::LoadedBundles();
    state.cachedAssetKeys = AssetManager::CachedAssetKeys();
    return state;
}

}  // namespace zantrel
