#pragma once

#include "Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Something loaded from a bundle or from the resources folder: a template, a data asset, a text
// asset or a scene. Its name is the file name without extension, as the engine names assets.
// An asset unloaded with its bundle is destroyed and counts as none. Main thread only.
class Asset : public Object {
public:
    ~Asset() override;

    // Full asset path in its bundle ("Assets/Bundle/Base/Main.prefab"), or the resources path.
    const std::string& path() const { return path_; }

protected:
    explicit Asset(std::string path);
    // For assets made by a factory before their path is known; renames the asset as well.
    void setPath(std::string path);

private:
    std::string path_;
};

// Finds an asset referenced by path from a template or data asset: the same bundle first, then
// the other loaded bundles (or, for resources, the resources folder). None when not found.
using AssetResolver = std::function<std::shared_ptr<Asset>(std::string_view path)>;

}  // namespace engine
