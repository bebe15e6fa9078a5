#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Content/AssetRequest.h"
#include "Content/Resources.h"
#include "Content/Template.h"

namespace zantrel::perfanalyzer {

// Loads the console's templates from the built-in resources folder. Main thread only.
class ConsoleAssetManager {
public:
    ConsoleAssetManager() = delete;

    // The asynchronous load of the view template for the sign.
    static std::shared_ptr<engine::AssetRequest> LoadUI(const std::string& functionSign);
    static std::shared_ptr<engine::Template> LoadUIRoot();

    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view url) {
        return engine::Resources::Load<T>(url);
    }
    static std::shared_ptr<engine::AssetRequest> LoadAssetAsync(std::string_view url) {
        return engine::Resources::LoadAsync(url);
    }
};

}  // namespace zantrel::perfanalyzer
