#include "AssetManagerDownloadSource.h"

#include "Content/TextAsset.h"
#include "Debug.h"
#include "Format.h"
#include "MainThread.h"
#include "Networking/WebRequest.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/CacheWriter.h"
#include "Scripts/Asset/CdnFetch.h"
#include "Scripts/Asset/LocalAssetCache.h"

namespace zantrel {

AssetManagerDownloadSource::AssetManagerDownloadSource() = default;
AssetManagerDownloadSource::~AssetManagerDownloadSource() = default;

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

void AssetManagerDownloadSource::SaveBundle(const std::string& name, std::vector<uint8_t> bytes, OnSaved onSaved) {
    Save(LocalAssetCache::DIR_Bundle, name, std::move(bytes), std::move(onSaved));
}

void AssetManagerDownloadSource::SaveText(const std::string& name, std::shared_ptr<engine::TextAsset> text,
                                          OnSaved onSaved) {
    if (!text && !LocalAssetCache::SavesNothing()) {
        engine::Debug::LogError(runtime::Format("[写文件失败] {0} 错误：{1}", name, "没有文本"));
        engine::MainThread::Post([onSaved = std::move(onSaved)] { onSaved(false); });
        return;
    }
    // Written as UTF-8 text, as the synchronous save does.
    const std::string utf8 = text ? text->text() : std::string();
    Save(LocalAssetCache::DIR_Config, name, std::vector<uint8_t>(utf8.begin(), utf8.end()), std::move(onSaved));
}

void AssetManagerDownloadSource::Save(const char* folder, const std::string& name, std::vector<uint8_t> bytes,
                                      OnSaved onSaved) {
    if (!onSaved) onSaved = [](bool) {};
    if (LocalAssetCache::SavesNothing()) {
        engine::MainThread::Post([onSaved = std::move(onSaved)] { onSaved(true); });
        return;
    }
    const std::string path = LocalAssetCache::SaveTarget(folder, name);
    if (path.empty()) {
        engine::MainThread::Post([onSaved = std::move(onSaved)] { onSaved(false); });
        return;
    }
    if (!writer_) writer_ = std::make_unique<CacheWriter>();
    writer_->Write(path, std::move(bytes),
                   [folder, name, onSaved = std::move(onSaved)](bool ok, const std::string& error) {
                       if (ok) {
                           LocalAssetCache::RecordSaved(folder, name);
                       } else {
                           engine::Debug::LogError(runtime::Format("[写文件失败] {0} 错误：{1}", name, error));
                       }
                       onSaved(ok);
                   });
}

void AssetManagerDownloadSource::CancelSaves() {
    if (writer_) writer_->Cancel();
}

}  // namespace zantrel
