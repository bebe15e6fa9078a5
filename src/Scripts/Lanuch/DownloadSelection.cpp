#include "DownloadSelection.h"
#include "AsciiText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/AssetManifest.h"

namespace zantrel {

namespace {

bool Contains(const std::vector<std::string>* list, const std::string& name) {
    return list && std::find(list->begin(), list->end(), name) != list->end();
}

const std::string* Cached(const DownloadSelection::Inputs& in, const std::string& name) {
    if (!in.localManifest) return nullptr;
    auto it = in.localManifest->find(name);
    return it == in.localManifest->end() ? nullptr : &it->second;
}

std::string ServerHash(const DownloadSelection::Inputs& in, const char* folder, const std::string& name) {
    return in.serverHash ? in.serverHash(folder, name) : std::string();
}

bool Intact(const DownloadSelection::Inputs& in, const char* folder, const std::string& name) {
    return !in.cachedIntact || in.cachedIntact(folder, name);
}

}  // namespace

std::vector<std::string> DownloadSelection::Bundles(const Inputs& in, int32_t* sizeKB) {
    std::vector<std::string> out;
    int64_t total = 0;
    if (in.manifest) {
        for (const auto& name : in.manifest->BundleKeys) {
            if (static_cast<int32_t>(in.manifest->GetBundleLevel(name)) > in.localSaveAssetLevel) continue;
            if (Contains(in.shipped, name)) continue;
            const std::string serverHash = ServerHash(in, LocalAssetCache::DIR_Bundle, name);
            const std::string* cached = Cached(in, name);
            if (!cached) {
                const auto kind = in.manifest->GetLodType(name);
                const bool take = kind == in.lodLevel || (kind == LodAssetUtil::LodAssetEnum::Base &&
                                                          !(in.hasLodVariant && in.hasLodVariant(name)));
                if (!take) continue;
            } else if (runtime::EqualsIgnoreCaseAscii(*cached, serverHash) &&
                       Intact(in, LocalAssetCache::DIR_Bundle, name)) {
                continue;
            }
            out.push_back(name);
            total += in.manifest->GetBundleSize(name);
        }
    }
    // Sizes come from the CDN; a sum beyond the counter's range stops at its top.
    if (sizeKB) *sizeKB = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    return out;
}

std::vector<std::string> DownloadSelection::Texts(const Inputs& in) {
    std::vector<std::string> out;
    if (in.localSaveAssetLevel < 0 || !in.manifest) return out;
    for (const auto& name : in.manifest->ConfigKeys) {
        if (Contains(in.shipped, name)) continue;
        const std::string* cached = Cached(in, name);
        if (!cached || !runtime::EqualsIgnoreCaseAscii(*cached, ServerHash(in, LocalAssetCache::DIR_Config, name)) ||
            !Intact(in, LocalAssetCache::DIR_Config, name))
            out.push_back(name);
    }
    return out;
}

void DownloadSelection::AddDependenciesToDownload(const Inputs& in, std::vector<std::string>& list) {
    if (!in.manifest) return;
    std::set<std::string> taken(list.begin(), list.end());
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string bundle = list[i];  // the list grows while it is walked
        for (const auto& dependency : in.manifest->GetAllDependencies(bundle)) {
            if (taken.contains(dependency)) continue;
            const std::string* cached = Cached(in, dependency);
            if (cached && *cached == ServerHash(in, LocalAssetCache::DIR_Bundle, dependency) &&
                Intact(in, LocalAssetCache::DIR_Bundle, dependency))
                continue;
            taken.insert(dependency);
            list.push_back(dependency);
        }
    }
}

}  // namespace zantrel
