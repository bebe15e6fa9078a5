#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // Saves a downloaded file into the cache. onSaved comes later on the main thread, never within
    // the call: true once the file is durable and recorded in the local cache manifest, false when
    // its write failed (nothing recorded).
    using OnSaved = std::function<void(bool saved)>;
    virtual void SaveBundle(const std::string& name, std::vector<uint8_t> bytes, OnSaved onSaved) = 0;
    virtual void SaveText(const std::string& name, std::shared_ptr<engine::TextAsset> text, OnSaved onSaved) = 0;
    // Drops every save whose answer has not come yet: none of them is recorded or answered.
    virtual void CancelSaves() = 0;
};

}  // namespace zantrel
