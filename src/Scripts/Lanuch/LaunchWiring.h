#pragma once

namespace zantrel {

// Hands the layers what they read of the channel settings. The client calls it once at start-up,
// after the channel settings file is chosen and before the first scene loads. (The launcher's
// calls into its neighbours are handed to Launch as LaunchServices.)
class LaunchWiring {
public:
    // The asset layer (AssetManager, LodAssetUtil) and what it reads of the build configuration:
    // the CDN base, the platform folder and the content public key.
    static void WireAssetLayer();
    // The analyzer's server addresses from the channel settings.
    static void WirePerfAnalyzer();
};

}  // namespace zantrel
