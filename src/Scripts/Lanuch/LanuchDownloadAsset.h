#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ILanuchDownloadSource.h"
#include "ILanuchDownloadStatus.h"
#include "Routine.h"
#include "RoutineHandle.h"

namespace engine {
class Behaviour;
class TextAsset;
}  // namespace engine

namespace zantrel {

// The launch screen's download queue: a batch of bundles or of texts downloaded with up to six
// in flight (fewer on a device with fewer processors), failed files retried one at a time with
// nothing else running, at most four attempts per file, each file handed to the cache as soon as
// it arrives, and the speed, remaining-time and size texts of the launch screen. The cache writes
// it off the main thread: a file counts as completed (and as cached) when its save has answered,
// and the batch ends once every file is saved. A failed save ends the batch at its next step and
// drops the saves still on their way; a file failing its fourth download ends it once the saves
// already under way have answered, so what arrived is kept. The routines run on the host
// behaviour (the launch screen) and stop with it. Main thread only.
class LanuchDownloadAsset final : public ILanuchDownloadStatus,
                                  public std::enable_shared_from_this<LanuchDownloadAsset> {
public:
    static constexpr int MaxConcurrentDownloads = 6;
    static constexpr float SpeedUpdateInterval = 5.0f;  // seconds, once a speed is known (1 s before)
    static constexpr int MaxAttempts = 4;

    struct DownloadTask {
        std::string assetPath;
        bool isTextFile = false;
        bool isCompleted = false;
        bool hasError = false;
        int loadCount = 0;  // attempts started
        std::vector<uint8_t> abData;
        ILanuchDownloadSource::Transfer webRequest;  // of a running bundle attempt
        std::shared_ptr<engine::TextAsset> textAsset;
        engine::RoutineHandle routine;
        uint64_t downloadedBytes = 0;
    };
    using OnProgress = std::function<void(int completed, int total, const std::string& currentPath)>;
    using OnComplete = std::function<void(bool success, const std::string& errorMessage)>;

    // The asset layer's source when none is given; the device's processor count
    // (engine::Application::processorCount) unless another count is given.
    explicit LanuchDownloadAsset(std::shared_ptr<ILanuchDownloadSource> source = nullptr,
                                 std::function<int()> processorCount = nullptr);

    // Routines for host->StartRoutine: download the batch; onProgress after each saved file,
    // onComplete once at the end (at once, with success, for an empty batch).
    static engine::Routine DownloadABBatch(std::shared_ptr<LanuchDownloadAsset> self,
                                           std::weak_ptr<engine::Behaviour> host, std::vector<std::string> assetPaths,
                                           OnProgress onProgress, OnComplete onComplete);
    static engine::Routine DownloadTextBatch(std::shared_ptr<LanuchDownloadAsset> self,
                                             std::weak_ptr<engine::Behaviour> host, std::vector<std::string> assetPaths,
                                             OnProgress onProgress, OnComplete onComplete);

    // Empties the queues and zeroes the counters and the speed.
    void Clear();
    // 1 while a file is being retried; else the processor count when it is 1 to 5, otherwise 6.
    int GetSafeMaxDownloads() const;
    float GetCurrentDownloadSpeed() const { return currentSpeed_; }
    uint64_t GetTotalDownloadedKB() const { return totalDownloadedBytes_ / 1024; }
    // Bytes of the files completed plus what the running transfers received so far.
    uint64_t GetDownloadingBytes() const;

    // ILanuchDownloadStatus
    void UpdateDownloadSpeed() override;
    std::string GetDownloadedSpeedText() const override;
    std::string GetExpectDownloadTime(int32_t downloadMaxSize) const override;
    std::string GetDownloadedSizeTextMB(int32_t downloadMaxSize) const override;

    // State of the running batch.
    int completedCount() const { return completedCount_; }
    int totalCount() const { return totalCount_; }
    bool hasError() const { return hasError_; }
    const std::string& errorMessage() const { return errorMessage_; }
    uint64_t totalDownloadedBytes() const { return totalDownloadedBytes_; }
    const std::vector<std::shared_ptr<DownloadTask>>& activeDownloads() const { return activeDownloads_; }
    size_t queuedCount() const { return downloadQueue_.size(); }
    size_t waitingRetryCount() const { return errorDownloads_.size(); }
    // Files handed to the cache whose save has not answered yet.
    int savingCount() const { return savingCount_; }

private:
    static engine::Routine InitializeDownload(std::shared_ptr<LanuchDownloadAsset> self,
                                              std::weak_ptr<engine::Behaviour> host,
                                              std::vector<std::string> assetPaths, bool isText, OnProgress onProgress,
                                              OnComplete onComplete);
    static engine::Routine DownloadTaskRoutine(std::shared_ptr<LanuchDownloadAsset> self,
                                               std::shared_ptr<DownloadTask> task);
    bool StartTask(const std::shared_ptr<engine::Behaviour>& host, const std::shared_ptr<DownloadTask>& task);
    void StopActive(const std::shared_ptr<engine::Behaviour>& host);
    void Save(const std::shared_ptr<DownloadTask>& task, const std::shared_ptr<const OnProgress>& onProgress);
    void DropSaves();

    std::shared_ptr<ILanuchDownloadSource> source_;
    std::function<int()> processorCount_;
    std::deque<std::shared_ptr<DownloadTask>> downloadQueue_;
    std::vector<std::shared_ptr<DownloadTask>> activeDownloads_;
    std::deque<std::shared_ptr<DownloadTask>> errorDownloads_;
    int completedCount_ = 0;
    int totalCount_ = 0;
    bool hasError_ = false;
    std::string errorMessage_;
    uint64_t totalDownloadedBytes_ = 0;
    uint64_t lastDownloadedBytes_ = 0;
    double lastSpeedUpdateTime_ = 0.0;
    float currentSpeed_ = 0.0f;
    int savingCount_ = 0;
    uint64_t saveGeneration_ = 0;  // raised when a batch starts or drops its saves: older answers are ignored
};

}  // namespace zantrel
