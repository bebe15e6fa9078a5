#pragma once

#include "Content/Asset.h"
#include "Content/BundleEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Turns an entry's raw bytes into its asset object: text asset, template, data asset or scene.
class AssetDecoder {
public:
    AssetDecoder() = delete;

    // None, with the reason in *error, when JSON content does not parse or has the wrong shape,
    // or a typed data asset refused its fields.
    static std::shared_ptr<Asset> Decode(const std::string& path, AssetKind kind, std::vector<uint8_t> bytes,
                                         const AssetResolver& resolver, std::string* error = nullptr);
};

}  // namespace engine
