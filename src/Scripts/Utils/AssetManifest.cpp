#include "Scripts/Utils/AssetManifest.h"
#include "Format.h"

#include "Scripts/Utils/AssetNameRules.h"

#include "Debug.h"

#include <stdexcept>

namespace zantrel {
namespace {

std::vector<std::string> ReadNames(const runtime::Json& data, const char* member) {
    std::vector<std::string> out;
    auto it = data.find(member);
    if (it == data.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string(member) + " is not an array");
    for (const auto& v : *it) {
        if (!v.is_string()) throw std::invalid_argument(std::string(member) + " holds a non-text entry");
        out.push_back(v.get<std::string>());
    }
    return out;
}

int64_t ReadInt(const runtime::Json& obj, const char* member, int64_t lo, int64_t hi) {
    auto it = obj.find(member);
    if (it == obj.end() || it->is_null()) return 0;
    if (!it->is_number_integer()) throw std::invalid_argument(std::string(member) + " is not an integer");
    const auto v = it->get<int64_t>();
    if (v < lo || v > hi) throw std::invalid_argument(std::string(member) + " is out of range");
    return v;
}

void LogSkipped(std::string_view what, std::string_view name) {
    engine::Debug::LogError(runtime::Format("[AssetManifest] 非法文件名已跳过 {0}: {1}", what, name));
}

}  // namespace

void AssetManifest::OnLoad(const runtime::Json& data, const engine::AssetResolver&) {
    BundleKeys = ReadNames(data, "BundleKeys");
    ConfigKeys.clear();
    for (auto& name : ReadNames(data, "ConfigKeys")) {
        if (AssetNameRules::IsCacheFileName(name))
            ConfigKeys.push_back(std::move(name));
        else
            LogSkipped("ConfigKeys", name);
    }
    BundleValues.clear();
    auto it = data.find("BundleValues");
    if (it != data.end() && !it->is_null()) {
        if (!it->is_array()) throw std::invalid_argument("BundleValues is not an array");
        for (const auto& v : *it) {
            if (!v.is_object()) throw std::invalid_argument("BundleValues holds a non-object entry");
            BundleDetails d;
            for (auto& dep : ReadNames(v, "Dependencies")) {
                if (AssetNameRules::IsCacheFileName(dep))
                    d.Dependencies.push_back(std::move(dep));
                else
                    LogSkipped("Dependencies", dep);
            }
            d.Size = static_cast<int32_t>(ReadInt(v, "Size", INT32_MIN, INT32_MAX));
            d.LoadLevel = static_cast<uint8_t>(ReadInt(v, "LoadLevel", 0, 255));
            d.LodType = static_cast<LodAssetUtil::LodAssetEnum>(ReadInt(v, "LodType", 0, 3));
            BundleValues.push_back(std::move(d));
        }
    }
    // An illegal bundle name goes with its value, so a skipped bundle is not selected for download
    // later; the pairing of the rest (and a length mismatch beyond the pairs) stays as it was.
    std::vector<std::string> keys;
    std::vector<BundleDetails> values;
    for (size_t i = 0; i < BundleKeys.size(); ++i) {
        const bool paired = i < BundleValues.size();
        if (!AssetNameRules::IsCacheFileName(BundleKeys[i])) {
            LogSkipped("BundleKeys", BundleKeys[i]);
            continue;
        }
        keys.push_back(std::move(BundleKeys[i]));
        if (paired) values.push_back(std::move(BundleValues[i]));
    }
    for (size_t i = BundleKeys.size(); i < BundleValues.size(); ++i) values.push_back(std::move(BundleValues[i]));
    BundleKeys = std::move(keys);
    BundleValues = std::move(values);
}

void AssetManifest::BuildBundleDic() {
    bundleDic.clear();
    if (BundleKeys.size() != BundleValues.size())
        engine::Debug::LogError(
            runtime::Format("AssetManifest 数据不一致！Keys:{0}  Values:{1}", BundleKeys.size(), BundleValues.size()));
    const size_t n = std::min(BundleKeys.size(), BundleValues.size());
    for (size_t i = 0; i < n; ++i) {
        if (!AssetNameRules::IsCacheFileName(BundleKeys[i])) continue;  // set by hand, not read
        bundleDic[BundleKeys[i]] = BundleValues[i];
    }
}

const AssetManifest::BundleDetails* AssetManifest::Find(std::string_view bundleName) const {
    auto it = bundleDic.find(std::string(bundleName));
    return it == bundleDic.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetManifest::GetAllDependencies(std::string_view bundleName) const {
    if (bundleName.empty()) {
        engine::Debug::LogError("GetAllDependencies bundleName is null or empty");
        return {};
    }
    const auto* d = Find(bundleName);
    return d ? d->Dependencies : std::vector<std::string>{};
}

int32_t AssetManifest::GetBundleSize(std::string_view bundleName) const {
    if (bundleName.empty()) {
        engine::Debug::LogError("GetBundleSize bundleName is null or empty");
        return 0;
    }
    const auto* d = Find(bundleName);
    return d ? d->Size : 0;
}

uint8_t AssetManifest::GetBundleLevel(std::string_view bundleName) const {
    if (bundleName.empty()) {
        engine::Debug::LogError("GetBundleLevel bundleName is null or empty");
        return 0;
    }
    const auto* d = Find(bundleName);
    return d ? d->LoadLevel : 0;
}

LodAssetUtil::LodAssetEnum AssetManifest::GetLodType(std::string_view bundleName) const {
    if (bundleName.empty()) {
        engine::Debug::LogError("GetBundleLevel bundleName is null or empty");
        return LodAssetUtil::LodAssetEnum::Base;
    }
    const auto* d = Find(bundleName);
    return d ? d->LodType : LodAssetUtil::LodAssetEnum::Base;
}

}  // namespace zantrel
