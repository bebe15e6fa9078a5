#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Routine.h"

namespace engine {
class TextAsset;
}

namespace zantrel {

// Where the download queue gets and puts its files: one checked download attempt of a cache file,
// and the saves into the cache. AssetManagerDownloadSource is the asset layer's; tests script
// their own. Main thread only.
class ILanuchDownloadSource {
public:
    // The running transfer of a bundle, while it runs: bytes received so far, and a way to abort.
    struct Transfer {
        std::function<uint64_t()> receivedBytes;
        std::function<void()> abort;
    };

    virtual ~ILanuchDownloadSource() = default;

    // Routines that call their onComplete exactly once (nothing for a failed download).
    virtual engine::Routine FetchBundle(std::string name, std::function<void(Transfer)> onStart,
                                        std::function<void(std::optional<std::vector<uint8_t>>)> onComplete) = 0;
    virtual engine::Routine FetchText(std::string name,
                                      std::function<void(std::shared_ptr<engine::TextAsset>)> onComplete) = 0;
    // Whether the last failed attempt of name can never succeed (the file passed its size cap):
    // the batch then ends at once instead of trying again.
    virtual bool IsRefused(const std::string& name) {
        (void)name;
        return false;
    }
    virtual bool SaveBundle(const std::string& name, std::span<const uint8_t> bytes) = 0;
    virtual bool SaveText(const std::string& name, const std::shared_ptr<engine::TextAsset>& text) = 0;
};

}  // namespace zantrel
