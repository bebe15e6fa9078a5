#include "Scripts/Utils/LodAsset/LodAssetUtil.h"
#include "Format.h"

#include "Scripts/Utils/LodAsset/LODAssetManifest.h"

#include "Application.h"
#include "Debug.h"
#include "PlayerPrefs.h"

namespace zantrel {
namespace {

struct State {
    LodAssetUtil::LodAssetEnum level = LodAssetUtil::LodAssetEnum::Base;
    std::shared_ptr<LODAssetManifest> manifest;
};

State& S() {
    static State state;
    return state;
}

LodAssetUtil::LodAssetEnum FromInt(int v) {
    switch (v) {
        case 1:
            return LodAssetUtil::LodAssetEnum::Low;
        case 2:
            return LodAssetUtil::LodAssetEnum::Mid;
        case 3:
            return LodAssetUtil::LodAssetEnum::High;
        default:
            return LodAssetUtil::LodAssetEnum::Base;
    }
}

}  // namespace

std::string_view to_string(LodAssetUtil::LodAssetEnum value) {
    switch (value) {
        case LodAssetUtil::LodAssetEnum::Base:
            return "Base";
        case LodAssetUtil::LodAssetEnum::Low:
            return "Low";
        case LodAssetUtil::LodAssetEnum::Mid:
            return "Mid";
        case LodAssetUtil::LodAssetEnum::High:
            return "High";
    }
    return "Base";
}

void LodAssetUtil::Init() {
    if (engine::PlayerPrefs::HasKey(KEY)) {
        S().level = FromInt(engine::PlayerPrefs::GetInt(KEY));
    } else {
        S().level = engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer ? LodAssetEnum::Low
                                                                                            : LodAssetEnum::Base;
    }
}

void LodAssetUtil::SetLodAssetType(LodAssetEnum type) {
    S().level = type;
    engine::PlayerPrefs::SetInt(KEY, static_cast<int>(type));
}

LodAssetUtil::LodAssetEnum LodAssetUtil::LodAssetType() { return S().level; }

void LodAssetUtil::SetLodManifest(std::shared_ptr<LODAssetManifest> manifest) {
    S().manifest = std::move(manifest);
    const size_t count = S().manifest ? S().manifest->entries.size() : 0;
    engine::Debug::Log("[LodType] 资源数量:" + std::to_string(count));
}

const std::shared_ptr<LODAssetManifest>& LodAssetUtil::lodMainifest() { return S().manifest; }

std::string LodAssetUtil::GetDirPath() { return runtime::Format("{0}/{1}", AssetPath, to_string(S().level)); }

std::string LodAssetUtil::GetPath(std::string_view url) {
    if (S().level != LodAssetEnum::Base && S().manifest && S().manifest->HasPath(url))
        return GetDirPath() + "/" + std::string(url);
    return std::string(url);
}

bool LodAssetUtil::HasPath(std::string_view url) { return S().manifest && S().manifest->HasPath(url); }

bool LodAssetUtil::HashAssetForHash(std::string_view bundleName) {
    if (!S().manifest) return false;
    // The file name without directory and extension.
    if (const auto slash = bundleName.find_last_of("/\\"); slash != std::string_view::npos)
        bundleName.remove_prefix(slash + 1);
    if (const auto dot = bundleName.rfind('.'); dot != std::string_view::npos) bundleName = bundleName.substr(0, dot);
    return S().manifest->HashAssetForHash(bundleName);
}

void LodAssetUtil::ResetForTests() {
    S().level = LodAssetEnum::Base;
    S().manifest.reset();
}

}  // namespace zantrel
