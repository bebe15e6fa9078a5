#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Ed25519.h"

namespace zantrel {

// What the asset layer takes from the build and channel configuration, set by the start-up code
// before the first table is read: the CDN base, the platform folder of the build source and the
// public key that checks the path-hash table signatures. Main thread only.
class AssetSettings {
public:
    using TextProvider = std::function<std::string()>;

    AssetSettings() = delete;

    // The CDN base without "/StreamingAssets" (the channel's CDN URL); read each time a table is
    // installed. Empty until set.
    static void SetCdnUrlProvider(TextProvider provider);
    static std::string CdnUrl();
    // The build's platform folder ("android", "wxminigame", ...) for the editor's build source;
    // "android" until set.
    static void SetPlatformFolderProvider(TextProvider provider);
    static std::string PlatformFolder();

    // 64 hex digits or 44 Base64 characters; false (and no key) when malformed. Without a key no
    // table is accepted.
    static bool SetContentPublicKey(std::string_view text);
    static const std::optional<runtime::Ed25519::PublicKey>& ContentPublicKey();

    static void ResetForTests();
};

}  // namespace zantrel
