#pragma once

#include "NativeAnalyticsPipeline.h"
#include "NativeLooper.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"

namespace android {

class NativeNotificationListener;

// The analytics pipeline on this machine. The most recent calls through the bridge and the
// singleton (kCallWindow of them) are kept in memory (Java method name and arguments, in call
// order); events and mutations are appended as JSON lines to "<dataFolder>/events.jsonl", so a
// person or a test can read what would have been sent. Initialize posts "tolvadb.init.complete"
// to the registered listener from the pipeline's own thread, as the platform does. The key
// secret is never kept, written or logged: its call record holds SecretFingerprint(secret).
// Thread-safe.
class LinuxAnalyticsPipeline final : public NativeAnalyticsPipeline {
public:
    struct Call {
        std::string method;  // the Java method name, e.g. "reportEvent"
        runtime::Json args;  // the arguments in order, as a JSON array
    };

    struct Options {
        // Empty: "<persistentDataPath>/TolvaDB".
        std::filesystem::path dataFolder;
        // What the init-complete notice reports.
        int32_t initCode = 0;
        std::string initMessage = "success";
        // Java method names that throw (after being recorded), to stand for a platform failure.
        std::set<std::string, std::less<>> failingMethods;
    };

    static constexpr const char* kEventsFileName = "events.jsonl";
    static constexpr const char* kInitCompleteNotice = "tolvadb.init.complete";
    // How many calls the record keeps; older ones are dropped.
    static constexpr std::size_t kCallWindow = 512;

    // What the call record shows for a key secret: "sha256:" and the first 16 hex digits of its
    // SHA-256 (empty for an empty secret), enough to tell which secret was passed.
    static std::string SecretFingerprint(std::string_view secret);

    LinuxAnalyticsPipeline();
    explicit LinuxAnalyticsPipeline(Options options);
    ~LinuxAnalyticsPipeline() override;

    // The process's pipeline, which the built-in bridge class hands out.
    static std::shared_ptr<LinuxAnalyticsPipeline> Shared();

    // The bridge class's statics (LinuxAnalyticsBridge forwards them here).
    void RegisterNotification(std::shared_ptr<NativeNotificationListener> listener);
    void RecordGetInstance();
    void SetSdkVersion(const std::string& version);
    void SetPresetData(const std::string& json);
    void InitNtpServer();

    int32_t Initialize(const std::string& accessKeyId, const std::string& accessKeySecret, const std::string& endPoint,
                       int64_t subSystemInitTimeMillis) override;
    void SetOAIDCerAssetName(const std::string& name) override;
    void SetOAIDCerInfo(const std::string& data) override;
    void Flush() override;
    void ReportCustom(int32_t mutationType, int32_t operateType, const std::string& json) override;
    void ReportEvent(const std::string& eventName, const std::string& json) override;
    void SetChannel(const std::string& channel) override;
    std::string GetDeviceId() override;
    void SetDeviceId(const std::string& deviceId) override;
    void SetReportInterval(int32_t interval) override;
    void SetReportLimit(int32_t limit) override;
    void SetSDKSendType(int32_t reportType) override;
    void SetSDKStatus(int32_t reportStatus) override;
    void SetUserId(const std::string& userId) override;
    void SetAccountId(const std::string& accountId) override;
    void EnableDebug() override;
    std::string GetUniqueIdentify(int32_t kind) override;

    std::vector<Call> calls() const;
    // Method names only, in call order.
    std::vector<std::string> methods() const;
    void ClearCalls();
    std::filesystem::path eventsFile() const;
    bool initialized() const;
    // Runs on the pipeline's thread after everything posted so far (tests wait on it).
    void WhenIdle(std::function<void()> done);

private:
    void Record(std::string_view method, runtime::Json args);
    void Append(runtime::Json line);
    std::filesystem::path DataFolder() const;

    Options options_;
    mutable std::mutex mutex_;
    std::deque<Call> calls_;
    std::shared_ptr<NativeNotificationListener> listener_;
    runtime::Json presets_ = runtime::Json::object();
    std::string sdkVersion_;
    std::string channel_;
    std::string userId_;
    std::string accountId_;
    std::optional<std::string> deviceId_;
    std::string accessKeyId_;
    bool initialized_ = false;
    NativeLooper looper_;  // last: joined before the state goes
};

}  // namespace android
