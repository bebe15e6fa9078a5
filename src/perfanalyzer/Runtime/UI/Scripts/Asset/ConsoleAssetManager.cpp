/*
 * Turns a view's sign into a template path and hands it to the engine's resource loader,
 * asynchronously for views and directly for the UI root; the sign "Fps" gives "Perfabs/UI/UIFps".
 */
#include "Runtime/UI/Scripts/Asset/ConsoleAssetManager.h"

#include "Format.h"
#include "Runtime/UI/Scripts/Asset/AssetURI.h"

namespace zantrel::perfanalyzer {

std::string AssetURI::ViewPath(const std::string& functionSign) {
    return runtime::Format("{0}{1}{2}", std::string(UI), std::string("/UI"), functionSign);
}

std::shared_ptr<engine::AssetRequest> ConsoleAssetManager::LoadUI(const std::string& functionSign) {
    return LoadAssetAsync(AssetURI::ViewPath(functionSign));
}

std::shared_ptr<engine::Template> ConsoleAssetManager::LoadUIRoot() {
    return LoadAsset<engine::Template>(AssetURI::Root);
}

}  // namespace zantrel::perfanalyzer
