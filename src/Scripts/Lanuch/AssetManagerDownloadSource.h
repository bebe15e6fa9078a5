#pragma once

#include "ILanuchDownloadSource.h"

namespace zantrel {

// The download queue's files through the asset layer: AssetManager::LoadABBytes and LoadText
// (each verified against its content hash, with the asset layer's own three tries), and
// SaveDownloadedAsset / SaveDownloadedTxt. Main thread only.
class AssetManagerDownloadSource final : public ILanuchDownloadSource {
public:
    engine::Routine FetchBundle(std::string name, std::function<void(Transfer)> onStart,
                                std::function<void(std::optional<std::vector<uint8_t>>)> onComplete) override;
    engine::Routine FetchText(std::string name,
                              std::function<void(std::shared_ptr<engine::TextAsset>)> onComplete) override;
    bool IsRefused(const std::string& name) override;
    bool SaveBundle(const std::string& name, std::span<const uint8_t> bytes) override;
    bool SaveText(const std::string& name, const std::shared_ptr<engine::TextAsset>& text) override;
};

}  // namespace zantrel
