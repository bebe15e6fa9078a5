/*
 * Holds three process-wide settings in one function-local static, created on first use whatever
 * the order of static initialisation. The CDN URL and platform folder are kept as functions and
 * run on each read, so callers see their current result; the key is parsed once, when set.
 */
#include "Scripts/Asset/AssetSettings.h"

namespace zantrel {
namespace {

struct State {
    AssetSettings::TextProvider cdnUrl;
    AssetSettings::TextProvider platformFolder;
    std::optional<runtime::Ed25519::PublicKey> publicKey;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void AssetSettings::SetCdnUrlProvider(TextProvider provider) { S().cdnUrl = std::move(provider); }
std::string AssetSettings::CdnUrl() { return S().cdnUrl ? S().cdnUrl() : std::string(); }

void AssetSettings::SetPlatformFolderProvider(TextProvider provider) { S().platformFolder = std::move(provider); }
std::string AssetSettings::PlatformFolder() {
    return S().platformFolder ? S().platformFolder() : std::string("android");
}

bool AssetSettings::SetContentPublicKey(std::string_view text) {
    // Assigned even when parsing fails, so malformed text also drops a key accepted earlier.
    S().publicKey = runtime::Ed25519::KeyFromText(text);
    return S().publicKey.has_value();
}

const std::optional<runtime::Ed25519::PublicKey>& AssetSettings::ContentPublicKey() { return S().publicKey; }

void AssetSettings::ResetForTests() { S() = State{}; }

}  // namespace zantrel
