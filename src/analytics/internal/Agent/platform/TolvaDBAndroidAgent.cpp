#include "internal/Agent/platform/TolvaDBAndroidAgent.h"

#include <atomic>
#include <stdexcept>

#include "NativeAnalyticsBridge.h"
#include "NativeAnalyticsPipeline.h"
#include "NativeClassFactory.h"
#include "NativeSystemClock.h"
#include "TolvaDBSDK.h"
#include "internal/Agent/platform/AndroidNotificationMessage.h"
#include "internal/Utils/Constants.h"
#include "internal/Utils/JsonObjectVerifyExtension.h"
#include "internal/Utils/TolvaDBNotificationCenter.h"

namespace zantrel::tolvadb::bridge {

namespace {

std::atomic<int64_t> g_onSubSystemInitInTimeMills{0};

template <class T>
std::shared_ptr<T> CreateClass(const char* className) {
    auto object = android::NativeClassFactory::Instance().Create<T>(className);
    if (!object) throw std::runtime_error(std::string("java.lang.ClassNotFoundException: ") + className);
    return object;
}

// The platform's failures stay here, unlogged, as the pipeline's own callers expect.
template <class F>
void Swallow(F&& call) {
    try {
        call();
    } catch (...) {}
}

std::string CompactText(runtime::Json& jsonObject) {
    JsonObjectVerifyExtension::Verify(jsonObject);
    return jsonObject.dump();
}

}  // namespace

TolvaDBAndroidAgent::TolvaDBAndroidAgent() {
    TolvaBridge().RegisterNotification(std::make_shared<AndroidNotificationMessage>());
    TolvaDBNotificationCenter::Default().AddObserver(this, Constants::NOTICE_INIT_COMPLETE,
                                                     [](const TolvaDBNotificationValue& value) {
                                                         const auto code = value.TryGetValue<int32_t>("code");
                                                         const auto message = value.TryGetValue<std::string>("message");
                                                         TolvaDBSDK::AttackInitEvent(code == 0, message);
                                                     });
}

TolvaDBAndroidAgent::~TolvaDBAndroidAgent() { TolvaDBNotificationCenter::Default().RemoveObserver(this); }

void TolvaDBAndroidAgent::OnSubSystemInit() {
    const auto clock = CreateClass<android::NativeSystemClock>(android::NativeSystemClock::kClassName);
    g_onSubSystemInitInTimeMills.store(clock->ElapsedRealtime());
    CreateClass<android::NativeAnalyticsBridge>(Constants::TOLVA_BRIDGE_CLASS)->InitNtpServer();
}

int64_t TolvaDBAndroidAgent::subSystemInitTimeMillis() { return g_onSubSystemInitInTimeMills.load(); }
void TolvaDBAndroidAgent::ResetSubSystemInitTime() { g_onSubSystemInitInTimeMills.store(0); }

android::NativeAnalyticsBridge& TolvaDBAndroidAgent::TolvaBridge() {
    if (!bridge_) bridge_ = CreateClass<android::NativeAnalyticsBridge>(Constants::TOLVA_BRIDGE_CLASS);
    return *bridge_;
}

android::NativeAnalyticsPipeline& TolvaDBAndroidAgent::TolvaInstance() {
    if (!instance_) {
        auto instance = TolvaBridge().GetInstance();
        if (!instance) throw std::runtime_error("java.lang.NullPointerException: getInstance");
        instance_ = std::move(instance);
    }
    return *instance_;
}

int32_t TolvaDBAndroidAgent::Initialize(const std::string& accessKeyId, const std::string& accessKeySecret,
                                        const std::string& endPoint) {
    try {
        return TolvaInstance().Initialize(accessKeyId, accessKeySecret, endPoint, subSystemInitTimeMillis());
    } catch (...) {
        return -1;
    }
}

void TolvaDBAndroidAgent::SetPresetSdkType(const std::string&) {}

void TolvaDBAndroidAgent::SetOAIDCertAssetName(const std::string& name) { TolvaInstance().SetOAIDCerAssetName(name); }

void TolvaDBAndroidAgent::SetOAIDCertInfo(const std::string& data) { TolvaInstance().SetOAIDCerInfo(data); }

void TolvaDBAndroidAgent::Flush() {
    Swallow([&] { TolvaInstance().Flush(); });
}

void TolvaDBAndroidAgent::ReportMutation(TolvaDBMutationType mutationType, TolvaDBMutationOperate operateType,
                                         runtime::Json& jsonObject) {
    Swallow([&] {
        const std::string text = CompactText(jsonObject);
        TolvaInstance().ReportCustom(static_cast<int32_t>(mutationType), static_cast<int32_t>(operateType), text);
    });
}

void TolvaDBAndroidAgent::ReportEvent(const std::string& eventName, runtime::Json& jsonObject) {
    Swallow([&] {
        const std::string text = CompactText(jsonObject);
        TolvaInstance().ReportEvent(eventName, text);
    });
}

void TolvaDBAndroidAgent::SetChannel(const std::string& channel) {
    Swallow([&] { TolvaInstance().SetChannel(channel); });
}

std::string TolvaDBAndroidAgent::GetDeviceId() {
    try {
        return TolvaInstance().GetDeviceId();
    } catch (...) {
        return {};
    }
}

void TolvaDBAndroidAgent::SetDeviceId(const std::string& deviceID) {
    Swallow([&] { TolvaInstance().SetDeviceId(deviceID); });
}

void TolvaDBAndroidAgent::SetReportInterval(int32_t interval) {
    Swallow([&] { TolvaInstance().SetReportInterval(interval); });
}

void TolvaDBAndroidAgent::SetReportLimit(int32_t limit) {
    Swallow([&] { TolvaInstance().SetReportLimit(limit); });
}

void TolvaDBAndroidAgent::SetSDKSendType(TolvaDBReportType reportType) {
    Swallow([&] { TolvaInstance().SetSDKSendType(static_cast<int32_t>(reportType)); });
}

void TolvaDBAndroidAgent::SetSDKStatus(TolvaDBReportStatus reportStatus) {
    Swallow([&] { TolvaInstance().SetSDKStatus(static_cast<int32_t>(reportStatus)); });
}

void TolvaDBAndroidAgent::SetUserId(const std::string& userId) {
    Swallow([&] { TolvaInstance().SetUserId(userId); });
}

void TolvaDBAndroidAgent::SetAccountId(const std::string& accountId) {
    Swallow([&] { TolvaInstance().SetAccountId(accountId); });
}

void TolvaDBAndroidAgent::SetOpenId(const std::string&) {}

void TolvaDBAndroidAgent::SetSDKVersion(const std::string& sdkVersion) {
    Swallow([&] { TolvaBridge().SetSdkVersion(sdkVersion); });
}

void TolvaDBAndroidAgent::SetPresetData(const std::string& key, const std::string& value) {
    jsonObject[key] = value;
    TolvaBridge().SetPresetData(jsonObject.dump());
}

void TolvaDBAndroidAgent::EnableDebug() { TolvaInstance().EnableDebug(); }

void TolvaDBAndroidAgent::getUniqueIdentify() {
    for (int32_t kind = 1; kind <= 4; ++kind) TolvaInstance().GetUniqueIdentify(kind);
}

}  // namespace zantrel::tolvadb::bridge
