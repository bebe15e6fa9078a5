#include "AssetManagerDownloadSource.h"

#include "Content/TextAsset.h"
#include "Networking/WebRequest.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/CdnFetch.h"

namespace zantrel {

engine::Routine AssetManagerDownloadSource::FetchBundle(
    std::string name, std::function<void(Transfer)> onStart,
    std::function<void(std::optional<std::vector<uint8_t>>)> onComplete) {
    return AssetManager::LoadABBytes(
        std::move(name),
        [onStart](const std::shared_ptr<engine::WebRequest>& request) {
            if (!onStart) return;
            std::weak_ptr<engine::WebRequest> weak = request;
            Transfer transfer;
            transfer.receivedBytes = [weak]() -> uint64_t {
                auto r = weak.lock();
                return r && !r->isDone() ? r->downloadedBytes() : 0;
            };
            transfer.abort = [weak] {
                if (auto r = weak.lock()) r->Abort();
            };
            onStart(std::move(transfer));
        },
        std::move(onComplete));
}

engine::Routine AssetManagerDownloadSource::FetchText(
    std::string name, std::function<void(std::shared_ptr<engine::TextAsset>)> onComplete) {
    return AssetManager::LoadText(std::move(name), std::move(onComplete));
}

bool AssetManagerDownloadSource::IsRefused(const std::string& name) { return CdnFetch::WasTooLarge(name); }

bool AssetManagerDownloadSource::SaveBundle(const std::string& name, std::span<const uint8_t> bytes) {
    return AssetManager::SaveDownloadedAsset(name, bytes);
}

bool AssetManagerDownloadSource::SaveText(const std::string& name, const std::shared_ptr<engine::TextAsset>& text) {
    return AssetManager::SaveDownloadedTxt(name, text);
}

}  // namespace zantrel
