#pragma once

#include "Content/Asset.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class AssetRequest;

// The program's resources/ folder, loaded by path without extension
// ("Base/UIGameLanuchInfo"). A file's kind comes from its name: "*.prefab.json" is a template,
// "*.asset.json" a data asset, "*.scene.json" a scene, anything else a text asset. When several
// files share the path, the template wins, then the data asset, then the first other file by
// name. Loads are cached: the same path gives the same object while it lives. Main thread only.
class Resources {
public:
    Resources() = delete;

    // The root: SetRoot's folder; by default the installed resources when the program runs from
    // the install's bin folder, else the resources/ folder of the source tree it was built from
    // (both set when the project is configured; nothing is searched for).
    static void SetRoot(std::filesystem::path root);  // empties the cache; an empty path restores the default
    static std::filesystem::path Root();

    // None (with a warning) for a path that is invalid, absent or does not decode.
    static std::shared_ptr<Asset> Load(std::string_view path);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    // The same, finished on a later frame (the Player's main-thread step).
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);

    // Drops cached assets nobody else holds.
    static void UnloadUnusedAssets();
};

}  // namespace engine
