#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/Utils/ByteBuffer.h"

namespace net {
class HttpTransport;
}

namespace engine {
class WebRequest;
}

namespace zantrel::perfanalyzer {

// The device and run facts of a report, taken when it begins.
struct MetaData {
    std::string title;
    std::int64_t getSecond = 0;
    std::int64_t groupId = 0;
    std::uint16_t groupIndex = 0;
    std::int32_t graphicsMemorySize = 0;
    std::int32_t systemMemorySize = 0;
    std::int32_t processorFrequency = 0;
    std::int32_t processorCount = 0;
    std::int32_t totalStorageSpace = 0;
    std::int32_t freeStorageSpace = 0;
    std::string deviceModel;
    std::string device;
    std::string deviceLevel;
    std::string SceneSign;
    std::string GameVersion;
    std::string ProtocolVersion;
    std::string CurrentNetType;
    std::string systemLanguage;
    std::string processorType;
    std::string operatorName;
    std::string platform;
    std::string deviceName;
    std::string buildPackageName;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVersion;
    std::string graphicsDeviceMaxVersion;
    std::string operatingSystem;
    std::string supportedRefresh;
    std::int32_t currentRefreshRate = 0;
    std::int32_t maxSupportedRefreshRate = 0;
    std::int32_t targetFrameRate = 0;
    std::string deviceSoC;
};

enum class ReportType : std::uint8_t { Normal = 0, AppKill = 1 };
std::string_view to_string(ReportType type);

// The report store: the header facts at every report start; at a save the report file (body,
// "v", type, header) into the persistent data folder, a cache of the 3 latest and the pending
// list "perfAnalyzerList.txt"; the upload of pending reports to "1.0/report/upload2", one at a
// time, oldest first, paced on the real-time clock.
//
// Main thread. Uploads go out through the HTTP transport; their results come back on the
// main thread, each tagged with its attempt, so a result that arrives after its attempt was
// given up is dropped.
class PerfAnalyzerSaveReport final : public AbsPerfAnalyzerFeature {
public:
    enum class UploadState { Wait = 0, UpLoading = 1, Success = 2, Error = 3 };

    static constexpr const char* kFormatVersion = "0.2.8";
    static constexpr const char* kListFileName = "perfAnalyzerList.txt";
    static constexpr int kTimeoutMs = 30000;
    static constexpr double kGiveUpSeconds = 33.0;
    static constexpr std::size_t kMaxCachedReports = 3;

    using Completion = std::function<void(net::HttpResponse)>;
    // Sends one request; the completion runs later, once, on the main thread.
    using Transport = std::function<void(net::HttpRequest, Completion)>;
    // Tests: the transport that stores made afterwards use; empty restores real HTTP.
    static void SetTransportOverride(Transport transport);

    PerfAnalyzerSaveReport();
    ~PerfAnalyzerSaveReport() override;

    static bool IsInit();
    static PerfAnalyzerSaveReport* Running();

    // The facade's save (false) and a scene change (true).
    static void OnSaveReport(bool isAuto);
    // The period store is full: saved when automatic saves are allowed and no live link
    // runs (the save begins the next report); false when nothing was saved.
    static bool OnSaveFullReport();
    static void OnGetMetaData(ByteBuffer& byteBuffer);
    static void OnSaveReportForPersistentDataSync(const std::vector<std::uint8_t>& metaBytes,
                                                  const std::vector<std::uint8_t>& frameBytes);

    // The device model, the UTC milliseconds and a random 0..99999, lower-cased, blanks removed.
    static std::string GetUrlTitle();
    // A report file name made from a title: only [a-z0-9._-] of it is kept.
    static std::string FileNameOf(const std::string& title);
    // The graphics version cut to 14 characters when longer than 13, then trimmed.
    static std::string MaxVersionOf(const std::string& graphicsDeviceVersion);

    void SaveReport(bool useLimitMinFrame);
    void AutoSaveReport(bool useLimitMinFrame);
    // The header of the current report (field list of the file format).
    void GetMetaData(ByteBuffer& buffer);
    // The header written as if `frameIndex` periods were closed (the sync's snapshot).
    void GetMetaData(ByteBuffer& buffer, std::uint16_t frameIndex);
    void SaveReportForFrameBytes(const std::vector<std::uint8_t>& metaBytes,
                                 const std::vector<std::uint8_t>& frameBytes, ReportType reportType);
    // The upload step (every tick and after each save).
    void UploadEvent();

    // Tests and the console.
    UploadState upLoadState() const { return upLoadState_.load(); }
    const std::vector<std::string>& reportList() const { return reportList_; }
    std::vector<std::string> CachedPaths() const;
    double waitTime() const { return waitTime_; }
    int sendErrorCount() const { return sendErrorCount_.load(); }
    const MetaData& metaData() const { return metaData_; }
    std::uint16_t groupIndex() const { return groupIndex_; }
    std::string ListPath() const;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnReStartEnd() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void CreateMetaData();
    void SaveReportFile();
    void SaveReportForMemory(const std::string& path, const std::vector<std::uint8_t>& content);
    void SaveReportForLocal(const std::string& path, const std::vector<std::uint8_t>& content);
    void SaveReportList();
    void GetReportList();
    bool HasReportData(const std::string& path) const;
    std::optional<std::vector<std::uint8_t>> GetReportData(const std::string& path) const;
    void DeleteFirstReportList();
    void StartUpload(const std::vector<std::uint8_t>& content);
    void OnUploadResult(std::uint64_t attempt, const std::string& url, const net::HttpResponse& response);
    // A pending path names a *.json file directly in the report folder.
    bool IsReportPath(const std::string& path) const;
    void Send(const Transport& transport, net::HttpRequest request, Completion completion);
    void StartWebUpload(const std::vector<std::uint8_t>& content, const std::string& url);
    // Takes the web upload's result once its request is done.
    void PollWebUpload();
    void DisposeWebUpload();

    void OnSaveReportMessage(const IAbsMessageDoc& message);
    void OnClearReportMessage(const IAbsMessageDoc& message);
    void OnCheckSaveUIDMessage(const IAbsMessageDoc& message);
    void OnGetProtoVersionMessage(const IAbsMessageDoc& message);
    void OnApplicationFocus(float seconds);

    bool isAppFocusFalse_ = false;
    std::map<std::string, std::vector<std::uint8_t>> reportListData_;
    std::vector<std::string> cacheOrder_;  // the cache's paths, oldest first
    std::vector<std::string> reportList_;
    std::atomic<UploadState> upLoadState_{UploadState::Wait};
    double uploadingLimitTime_ = 0.0;
    double waitTime_ = 0.0;
    std::atomic<int> sendErrorCount_{0};
    bool isAutoSaveReport_ = true;
    std::uint16_t groupIndex_ = 0;
    std::optional<ByteBuffer> buffer_;
    MetaData metaData_;
    std::uint64_t attempt_ = 0;
    std::unique_ptr<net::HttpTransport> http_;
    // The web build's upload: an engine web request, checked by the upload step on the main thread.
    std::shared_ptr<engine::WebRequest> webRequest_;
    std::string webUrl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zantrel::perfanalyzer
