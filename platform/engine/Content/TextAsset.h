#pragma once

#include "Content/Asset.h"
#include "Content/LoadedAssets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Raw bytes: tables, module images, any file that is not JSON content. text() reads them as UTF-8.
class TextAsset final : public Asset {
    struct Key {};

public:
    TextAsset(Key, std::string path, std::vector<uint8_t> bytes);

    static std::shared_ptr<TextAsset> FromBytes(std::string path, std::vector<uint8_t> bytes);
    static std::shared_ptr<TextAsset> FromText(std::string path, std::string_view text);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The bytes as UTF-8 text, a byte-order mark dropped; invalid sequences become U+FFFD.
    std::string text() const;

private:
    std::vector<uint8_t> bytes_;
    LoadedAssets::Registration loaded_{this, LoadedAssetType::TextAsset,
                                       [this] { return static_cast<std::int64_t>(bytes_.size()); }};
};

}  // namespace engine
