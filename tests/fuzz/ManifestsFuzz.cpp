// The bundle, DLL and level-of-detail manifests read from their JSON, with their lookups.
#include "FuzzSupport.h"

#include "JsonUtil.h"
#include "Scripts/Utils/AssetManifest.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"
#include "Scripts/Utils/LodAsset/LODAssetManifest.h"

#include <exception>

namespace {

template <class T>
std::shared_ptr<T> Load(const runtime::Json& json) {
    auto asset = std::make_shared<T>();
    try {
        asset->Load("Assets/Fuzz.asset", json, {});
    } catch (const std::exception&) {
        return nullptr;  // a refused manifest is an answer, not a fault
    }
    return asset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    auto json = runtime::ParseJson(fuzz::Text(data, size));
    if (!json) return 0;
    if (auto m = Load<zantrel::AssetManifest>(*json)) {
        m->BuildBundleDic();
        for (const auto& name : m->BundleKeys) {
            (void)m->GetAllDependencies(name);
            (void)m->GetBundleSize(name);
            (void)m->GetBundleLevel(name);
            (void)m->GetLodType(name);
        }
    }
    (void)Load<zantrel::CompatibilityDLLManifest>(*json);
    if (auto lod = Load<zantrel::LODAssetManifest>(*json)) (void)lod;
    return 0;
}
