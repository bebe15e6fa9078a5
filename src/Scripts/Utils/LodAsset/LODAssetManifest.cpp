#include "Scripts/Utils/LodAsset/LODAssetManifest.h"

#include "Debug.h"
#include "JsonUtil.h"

namespace zantrel {

std::optional<std::string> LODAssetManifest::GetHash(std::string_view path) const {
    for (const auto& e : entries)
        if (e.path == path) return e.assetVersion;
    return std::nullopt;
}

bool LODAssetManifest::HasPath(std::string_view path) const {
    for (const auto& e : entries)
        if (e.path == path) return true;
    return false;
}

bool LODAssetManifest::HashAssetForHash(std::string_view nameHash) const {
    for (const auto& e : entries)
        if (e.nameHash == nameHash) return true;
    return false;
}

std::vector<std::string> LODAssetManifest::GetAllPaths() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

void LODAssetManifest::SetHash(const std::string& path, const std::string& assetVersion, const std::string& nameHash) {
    engine::Debug::Log("SetHash LODAssetManifest:" + path + " " + assetVersion + " " + nameHash);
    for (auto& e : entries) {
        if (e.path == path) {
            e.assetVersion = assetVersion;
            e.nameHash = nameHash;
            return;
        }
    }
    entries.push_back({path, assetVersion, nameHash});
}

void LODAssetManifest::OnLoad(const runtime::Json& data, const engine::AssetResolver&) {
    entries.clear();
    auto it = data.find("entries");
    if (it == data.end() || !it->is_array()) return;
    for (const auto& item : *it) {
        if (!item.is_object()) continue;
        entries.push_back({runtime::GetString(item, "path").value_or(""),
                           runtime::GetString(item, "assetVersion").value_or(""),
                           runtime::GetString(item, "nameHash").value_or("")});
    }
}

}  // namespace zantrel
