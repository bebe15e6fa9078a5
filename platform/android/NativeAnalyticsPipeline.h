#pragma once

#include <cstdint>
#include <string>

namespace android {

// The analytics pipeline's singleton (what the bridge class's "getInstance" returns): it takes
// events and mutations and sends them by its own interval, batch limit and flush. Each method is
// one Java instance method, named in the comment; any of them may throw std::runtime_error (a
// Java exception). Texts the Java side could receive as null arrive as empty texts.
// Thread-safe.
class NativeAnalyticsPipeline {
public:
    virtual ~NativeAnalyticsPipeline() = default;

    // "initialize": starts the pipeline, which later posts "tolvadb.init.complete" through the
    // registered listener. The host activity of the Java call has no counterpart here.
    virtual int32_t Initialize(const std::string& accessKeyId, const std::string& accessKeySecret,
                               const std::string& endPoint, int64_t subSystemInitTimeMillis) = 0;
    virtual void SetOAIDCerAssetName(const std::string& name) = 0;  // "setOAIDCerAssetName"
    virtual void SetOAIDCerInfo(const std::string& data) = 0;       // "setOAIDCerInfo"
    virtual void Flush() = 0;                                       // "flush"
    // "reportCustom": a user or device mutation with its properties as a JSON object text.
    virtual void ReportCustom(int32_t mutationType, int32_t operateType, const std::string& json) = 0;
    // "reportEvent": an event with its properties as a JSON object text.
    virtual void ReportEvent(const std::string& eventName, const std::string& json) = 0;
    virtual void SetChannel(const std::string& channel) = 0;      // "setChannel" (static)
    virtual std::string GetDeviceId() = 0;                        // "getDeviceId"
    virtual void SetDeviceId(const std::string& deviceId) = 0;    // "setDeviceId"
    virtual void SetReportInterval(int32_t interval) = 0;         // "setReportInterval"
    virtual void SetReportLimit(int32_t limit) = 0;               // "setReportLimit"
    virtual void SetSDKSendType(int32_t reportType) = 0;          // "setSDKSendType"
    virtual void SetSDKStatus(int32_t reportStatus) = 0;          // "setSDKStatus"
    virtual void SetUserId(const std::string& userId) = 0;        // "setUserId"
    virtual void SetAccountId(const std::string& accountId) = 0;  // "setAccountId"
    virtual void EnableDebug() = 0;                               // "enableDebug"
    virtual std::string GetUniqueIdentify(int32_t kind) = 0;      // "getUniqueIdentify"
};

}  // namespace android
