#pragma once

#include "ILanuchDownloadSource.h"

#include <memory>

namespace zantrel {

class CacheWriter;

// The download queue's files through the asset layer: AssetManager::LoadABBytes and LoadText
// (each verified against its content hash, with the asset layer's own three tries); the saves
// are the asset layer's SaveDownloadedAsset / SaveDownloadedTxt with the write on an I/O worker
// of this source (CacheWriter), the manifest entry recorded when the write has completed.
// Main thread only.
class AssetManagerDownloadSource final : public ILanuchDownloadSource {
public:
    AssetManagerDownloadSource();
    ~AssetManagerDownloadSource() override;

    engine::Routine FetchBundle(std::string name, std::function<void(Transfer)> onStart,
                                std::function<void(std::optional<std::vector<uint8_t>>)> onComplete) override;
    engine::Routine FetchText(std::string name,
                              std::function<void(std::shared_ptr<engine::TextAsset>)> onComplete) override;
    bool IsRefused(const std::string& name) override;
    void SaveBundle(const std::string& name, std::vector<uint8_t> bytes, OnSaved onSaved) override;
    void SaveText(const std::string& name, std::shared_ptr<engine::TextAsset> text, OnSaved onSaved) override;
    void CancelSaves() override;

private:
    void Save(const char* folder, const std::string& name, std::vector<uint8_t> bytes, OnSaved onSaved);

    std::unique_ptr<CacheWriter> writer_;
};

}  // namespace zantrel
