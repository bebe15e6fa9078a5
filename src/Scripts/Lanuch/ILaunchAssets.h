#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Template;
}

namespace zantrel {

// What the launcher asks of the asset layer: AssetManager, the level-of-detail setting
// (LodAssetUtil) and the asset versions of the game-info record (GameServerUtil.ABBase/ABDiff).
// Main thread only; completion callbacks come on the main thread.
class ILaunchAssets {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    virtual ~ILaunchAssets() = default;

    virtual void ClientInit() = 0;
    // The launch-screen template; none when it cannot be loaded.
    virtual TemplatePtr LoadGameLanuchInfo() = 0;
    // onLoaded gets the main template, none when it cannot be loaded.
    virtual void LoadMain(std::function<void(TemplatePtr)> onLoaded) = 0;
    virtual void InitSaveLocalPath(std::function<void()> onComplete) = 0;
    virtual void SaveLocalManifest() = 0;
    virtual bool UseCDNBundle() = 0;
    virtual bool UseStreamingAssetsBundle() = 0;
    virtual bool UseBuildBundle() = 0;

    // LodAssetUtil: Init, LodAssetType and SetLodAssetType (Base 0, Low 1).
    virtual void LodInit() = 0;
    virtual int LodAssetType() = 0;
    virtual void SetLodAssetType(int type) = 0;

    // GameServerUtil.ABBase and ABDiff.
    virtual std::string ABBase() = 0;
    virtual std::string ABDiff() = 0;
};

}  // namespace zantrel
