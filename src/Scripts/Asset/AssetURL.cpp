/*
 * Builds prefab paths by joining a folder constant, a name and ".prefab", and tests urls against
 * the package directories. Names are inserted as given, so the caller passes them without the
 * extension.
 */
#include "Scripts/Asset/AssetURL.h"

#include "Application.h"

namespace zantrel {
namespace {

// Folds ASCII letters only and ignores the locale; bytes of multi-byte characters pass through
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != Lower(prefix[i])) return false;
    return true;
}

}  // namespace

std::string AssetURL::GetAudio1P(std::string_view name) {
    return std::string(Audio) + "/1P/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetAudio3P(std::string_view name) {
    return std::string(Audio) + "/3P/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetAudioUI(std::string_view name) {
    return std::string(Audio) + "/UI/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetAudioMusic(std::string_view name) {
    return std::string(Audio) + "/Music/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetEffect(std::string_view name) {
    return std::string(Effect) + "/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetUIEffect(std::string_view name) {
    return std::string(UIEffect) + "/" + std::string(name) + ".prefab";
}
std::string AssetURL::GetAbilityEffect(std::string_view name) {
    return std::string(Ability) + "/" + std::string(name) + ".prefab";
}

bool AssetURL::IsInPackageBundle(std::string_view url) {
    // A match anywhere in the url counts, not only at its start.
    for (const char* dir : inPackageBundleURL)
        if (url.find(dir) != std::string_view::npos) return true;
    return false;
}

std::string AssetURL::GetPackageBundlePath(std::string_view url) {
    // Returns the spelling of the table, not of the url: "assets/bundle/base/Main.prefab" gives
    // "Assets/Bundle/Base". Callers therefore get one result however the url is cased.
    for (const char* dir : inPackageBundleURL)
        if (StartsWithIgnoreCase(url, dir)) return dir;
    return {};
}

std::string AssetURL::GetLocalUrl() { return engine::Application::persistentDataPath(); }

}  // namespace zantrel
