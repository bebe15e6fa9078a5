#include "LodAssetManifestTask.h"

#include "Debug.h"
#include "GameLaunchInfo.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Utils/LodAsset/LODAssetManifest.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

namespace zantrel {

void LodAssetManifestTask::Run(GameLaunchInfo& screen) {
    const auto level = LodAssetUtil::LodAssetType();
    engine::Debug::Log("[LodType]:" + std::string(to_string(level)));
    if (level == LodAssetUtil::LodAssetEnum::Base) {
        screen.SetNextTask();
        return;
    }
    std::weak_ptr<GameLaunchInfo> weak = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    AssetManager::LoadLodManifest([weak](std::shared_ptr<LODAssetManifest> manifest) {
        if (manifest)
            LodAssetUtil::SetLodManifest(manifest);
        else
            engine::Debug::LogError("LoadLodManifest: LOD Manifest 加载失败");
        auto screen = weak.lock();
        if (engine::IsAlive(screen)) screen->SetNextTask();
    });
}

}  // namespace zantrel
