#include "LanuchDownloadAsset.h"

#include "Application.h"
#include "AssetManagerDownloadSource.h"
#include "Behaviour.h"
#include "Content/TextAsset.h"
#include "Debug.h"
#include "LanuchDownloadText.h"
#include "NextFrame.h"
#include "Time.h"

namespace zantrel {

namespace {

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

template <class F, class... A>
void Call(const F& callback, A&&... args) {
    try {
        if (callback) callback(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace

LanuchDownloadAsset::LanuchDownloadAsset(std::shared_ptr<ILanuchDownloadSource> source,
                                         std::function<int()> processorCount)
    : source_(source ? std::move(source) : std::make_shared<AssetManagerDownloadSource>()),
      processorCount_(std::move(processorCount)) {}

engine::Routine LanuchDownloadAsset::DownloadABBatch(std::shared_ptr<LanuchDownloadAsset> self,
                                                     std::weak_ptr<engine::Behaviour> host,
                                                     std::vector<std::string> assetPaths, OnProgress onProgress,
                                                     OnComplete onComplete) {
    return InitializeDownload(std::move(self), std::move(host), std::move(assetPaths), false, std::move(onProgress),
                              std::move(onComplete));
}

engine::Routine LanuchDownloadAsset::DownloadTextBatch(std::shared_ptr<LanuchDownloadAsset> self,
                                                       std::weak_ptr<engine::Behaviour> host,
                                                       std::vector<std::string> assetPaths, OnProgress onProgress,
                                                       OnComplete onComplete) {
    return InitializeDownload(std::move(self), std::move(host), std::move(assetPaths), true, std::move(onProgress),
                              std::move(onComplete));
}

void LanuchDownloadAsset::Clear() {
    downloadQueue_.clear();
    activeDownloads_.clear();
    errorDownloads_.clear();
    totalDownloadedBytes_ = 0;
    lastDownloadedBytes_ = 0;
    currentSpeed_ = 0.0f;
    lastSpeedUpdateTime_ = 0.0;
    hasError_ = false;
    errorMessage_.clear();
    DropSaves();
}

void LanuchDownloadAsset::DropSaves() {
    if (savingCount_ > 0) source_->CancelSaves();
    savingCount_ = 0;
    ++saveGeneration_;
}

void LanuchDownloadAsset::Save(const std::shared_ptr<DownloadTask>& task,
                               const std::shared_ptr<const OnProgress>& onProgress) {
    ++savingCount_;
    std::weak_ptr<LanuchDownloadAsset> weak = weak_from_this();
    auto onSaved = [weak, generation = saveGeneration_, task, onProgress](bool saved) {
        auto self = weak.lock();
        if (!self || generation != self->saveGeneration_) return;
        --self->savingCount_;
        if (!saved) {
            if (!self->hasError_) {
                self->hasError_ = true;
                self->errorMessage_ = (task->isTextFile ? "保存文本失败: " : "保存资源失败: ") + task->assetPath;
            }
            self->DropSaves();  // no retry, and nothing after the failure counts as cached
            return;
        }
        if (self->hasError_) return;  // the batch is ending: the file is kept, no more progress
        ++self->completedCount_;
        self->UpdateDownloadSpeed();
        Call(*onProgress, self->completedCount_, self->totalCount_, task->assetPath);
    };
    // The bytes go to the cache; memory is given back when they are written.
    if (task->isTextFile)
        source_->SaveText(task->assetPath, std::move(task->textAsset), std::move(onSaved));
    else
        source_->SaveBundle(task->assetPath, std::move(task->abData), std::move(onSaved));
    task->abData = {};
    task->textAsset.reset();
}

int LanuchDownloadAsset::GetSafeMaxDownloads() const {
    for (const auto& task : activeDownloads_) {
        if (task->loadCount > 1) return 1;
    }
    const int processors = processorCount_ ? processorCount_() : engine::Application::processorCount();
    return processors >= 1 && processors < MaxConcurrentDownloads ? processors : MaxConcurrentDownloads;
}

uint64_t LanuchDownloadAsset::GetDownloadingBytes() const {
    uint64_t bytes = totalDownloadedBytes_;
    for (const auto& task : activeDownloads_) {
        if (!task->isCompleted && task->webRequest.receivedBytes) bytes += task->webRequest.receivedBytes();
    }
    return bytes;
}

void LanuchDownloadAsset::UpdateDownloadSpeed() {
    const double now = Now();
    const double elapsed = now - lastSpeedUpdateTime_;
    const double interval = currentSpeed_ > 0.0f ? SpeedUpdateInterval : 1.0;
    if (elapsed < interval || elapsed <= 0.0) return;
    const uint64_t bytes = GetDownloadingBytes();
    // An aborted or failed transfer takes its partial bytes with it, so the count can fall below
    // the last one; that interval counts as nothing received rather than wrapping around.
    const uint64_t received = bytes >= lastDownloadedBytes_ ? bytes - lastDownloadedBytes_ : 0;
    currentSpeed_ = static_cast<float>(static_cast<double>(received) / elapsed);
    lastSpeedUpdateTime_ = now;
    lastDownloadedBytes_ = bytes;
}

std::string LanuchDownloadAsset::GetDownloadedSpeedText() const { return LanuchDownloadText::SpeedText(currentSpeed_); }

std::string LanuchDownloadAsset::GetExpectDownloadTime(int32_t downloadMaxSize) const {
    return LanuchDownloadText::ExpectTimeText(downloadMaxSize, totalDownloadedBytes_, currentSpeed_);
}

std::string LanuchDownloadAsset::GetDownloadedSizeTextMB(int32_t downloadMaxSize) const {
    return LanuchDownloadText::SizeTextMB(totalDownloadedBytes_, downloadMaxSize);
}

bool LanuchDownloadAsset::StartTask(const std::shared_ptr<engine::Behaviour>& host,
                                    const std::shared_ptr<DownloadTask>& task) {
    activeDownloads_.push_back(task);
    task->routine = host->StartRoutine(DownloadTaskRoutine(shared_from_this(), task));
    return static_cast<bool>(task->routine);
}

void LanuchDownloadAsset::StopActive(const std::shared_ptr<engine::Behaviour>& host) {
    for (const auto& task : activeDownloads_) {
        if (task->webRequest.abort) task->webRequest.abort();
        if (host && task->routine) host->StopRoutine(task->routine);
        task->webRequest = {};
    }
}

engine::Routine LanuchDownloadAsset::DownloadTaskRoutine(std::shared_ptr<LanuchDownloadAsset> self,
                                                         std::shared_ptr<DownloadTask> task) {
    task->isCompleted = false;
    task->hasError = false;
    task->downloadedBytes = 0;
    ++task->loadCount;
    // Awaited routines are made first: temporaries with destructors must not span the await.
    engine::Routine attempt;
    if (task->isTextFile) {
        std::function<void(std::shared_ptr<engine::TextAsset>)> onText =
            [task](std::shared_ptr<engine::TextAsset> text) {
                if (text) {
                    task->downloadedBytes = text->bytes().size();
                    task->textAsset = std::move(text);
                } else {
                    task->hasError = true;
                }
                task->webRequest = {};
                task->isCompleted = true;
            };
        attempt = self->source_->FetchText(task->assetPath, std::move(onText));
    } else {
        std::function<void(ILanuchDownloadSource::Transfer)> onStart =
            [task](ILanuchDownloadSource::Transfer transfer) { task->webRequest = std::move(transfer); };
        std::function<void(std::optional<std::vector<uint8_t>>)> onBytes =
            [task](std::optional<std::vector<uint8_t>> bytes) {
                if (bytes && !bytes->empty()) {
                    task->downloadedBytes = bytes->size();
                    task->abData = std::move(*bytes);
                } else {
                    task->hasError = true;
                }
                task->webRequest = {};
                task->isCompleted = true;
            };
        attempt = self->source_->FetchBundle(task->assetPath, std::move(onStart), std::move(onBytes));
    }
    co_await std::move(attempt);
    if (!task->isCompleted) {
        // A source that ended without answering counts as a failed attempt.
        task->hasError = true;
        task->webRequest = {};
        task->isCompleted = true;
    }
}

engine::Routine LanuchDownloadAsset::InitializeDownload(std::shared_ptr<LanuchDownloadAsset> self,
                                                        std::weak_ptr<engine::Behaviour> weakHost,
                                                        std::vector<std::string> assetPaths, bool isText,
                                                        OnProgress onProgress, OnComplete onComplete) {
    self->Clear();
    const auto progress = std::make_shared<const OnProgress>(std::move(onProgress));
    self->completedCount_ = 0;
    self->totalCount_ = static_cast<int>(assetPaths.size());
    self->errorMessage_.clear();
    self->lastSpeedUpdateTime_ = Now();
    for (auto& path : assetPaths) {
        auto task = std::make_shared<DownloadTask>();
        task->assetPath = std::move(path);
        task->isTextFile = isText;
        self->downloadQueue_.push_back(std::move(task));
    }

    while (self->completedCount_ < self->totalCount_ && !self->hasError_) {
        auto host = weakHost.lock();
        if (!host) co_return;  // the screen is gone; nobody waits for the answer

        // a. Start downloads: new files while nothing waits for a retry, else one retry alone.
        if (self->errorDownloads_.empty()) {
            while (static_cast<int>(self->activeDownloads_.size()) < self->GetSafeMaxDownloads() &&
                   !self->downloadQueue_.empty()) {
                auto task = self->downloadQueue_.front();
                self->downloadQueue_.pop_front();
                self->StartTask(host, task);
            }
        } else if (self->activeDownloads_.empty()) {
            auto task = self->errorDownloads_.front();
            self->errorDownloads_.pop_front();
            self->StartTask(host, task);
        }

        // b. Collect the finished ones, last first.
        for (size_t i = self->activeDownloads_.size(); i-- > 0 && !self->hasError_;) {
            auto task = self->activeDownloads_[i];
            if (!task->isCompleted) continue;
            self->activeDownloads_.erase(self->activeDownloads_.begin() + static_cast<std::ptrdiff_t>(i));
            if (task->hasError) {
                if (task->loadCount >= MaxAttempts || self->source_->IsRefused(task->assetPath)) {
                    self->errorMessage_ = "下载失败: " + task->assetPath;
                    self->hasError_ = true;
                } else {
                    engine::Debug::LogWarning("资源下载失败，正在重试: " + task->assetPath);
                    self->errorDownloads_.push_back(task);
                }
                continue;
            }
            self->totalDownloadedBytes_ += task->downloadedBytes;
            self->Save(task, progress);
        }
        if (self->hasError_) break;

        // c. Next frame.
        host.reset();
        co_await engine::NextFrame{};
    }

    if (self->hasError_) {
        self->StopActive(weakHost.lock());
        // A download that failed for good: the files already handed to the cache are still kept.
        while (self->savingCount_ > 0) {
            if (!weakHost.lock()) co_return;
            co_await engine::NextFrame{};
        }
    }
    self->DropSaves();
    Call(onComplete, !self->hasError_, self->errorMessage_);
}

}  // namespace zantrel
