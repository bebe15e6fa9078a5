#pragma once

#include "Content/Asset.h"
#include "Content/AsyncOperation.h"

#include <memory>

namespace engine {

// The result of an asynchronous asset load (from a bundle or the resources folder): the asset,
// or none when it was not found, did not decode or its bundle was unloaded first.
class AssetRequest final : public AsyncOperation {
public:
    const std::shared_ptr<Asset>& asset() const { return asset_; }
    template <class T>
    std::shared_ptr<T> asset() const {
        return std::dynamic_pointer_cast<T>(asset_);
    }

    // Loader side.
    void Finish(std::shared_ptr<Asset> asset) {
        asset_ = std::move(asset);
        Complete();
    }

private:
    std::shared_ptr<Asset> asset_;
};

}  // namespace engine
