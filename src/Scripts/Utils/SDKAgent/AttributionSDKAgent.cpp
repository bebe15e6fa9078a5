#include "AttributionSDKAgent.h"

#include <utility>

#include "Application.h"
#include "Debug.h"
#include "LocalAttributionSdk.h"
#include "MainThread.h"
#include "Object.h"
#include "PackageUtil.h"
#include "TimeUtil.h"

namespace zantrel {

namespace {

std::shared_ptr<engine::GameObject>& host() {
    static std::shared_ptr<engine::GameObject> object;
    return object;
}

AttributionSDKAgent::SdkFactory& factory() {
    static AttributionSDKAgent::SdkFactory f;
    return f;
}

// C# int arithmetic: wraps in 32 bits.
int32_t Next(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u); }

constexpr uint32_t kDayMask = (1u << 25) - 1;

}  // namespace

AttributionSDKAgent& AttributionSDKAgent::Instance() {
    static AttributionSDKAgent* agent = new AttributionSDKAgent();
    return *agent;
}

std::shared_ptr<engine::GameObject> AttributionSDKAgent::attributionHostObject() {
    auto& object = host();
    if (object && object->destroyed()) object.reset();
    return object;
}

void AttributionSDKAgent::SetSdkFactory(SdkFactory f) { factory() = std::move(f); }

void AttributionSDKAgent::ResetForTests() {
    if (host() && !host()->destroyed()) engine::Object::DestroyImmediate(host());
    host().reset();
    factory() = nullptr;
    Instance() = AttributionSDKAgent();
}

void AttributionSDKAgent::StartAttributionSDK(bool isRelease, const std::string& openId) {
    if (!enabled || isInit_) return;
    openId_ = openId;
    isInit_ = true;
    auto object = engine::GameObject::Create("AttributionSDK");
    engine::Object::DontDestroyOnLoad(object);
    host() = object;
    sdk_ = factory() ? factory()()
                     : std::make_shared<outside::LocalAttributionSdk>(
                           engine::Application::persistentDataPath(),
                           [](std::function<void()> work) { engine::MainThread::Post(std::move(work)); });
    const auto config = PackageUtil::GetAttributionConfig();
    const auto mode = isRelease ? outside::AttributionRunMode::Normal : outside::AttributionRunMode::Debug;
    const std::string clientId = openId.empty() ? kClientIdPlaceholder : openId;
    if (sdk_) sdk_->Start(isRelease ? config.releaseAccessToken : config.devAccessToken, clientId, mode, kChannel);
    engine::Debug::Log("[AttributionSDKAgent] 归因SDK已启动, 模式: " + std::string(isRelease ? "normal" : "debug"));
}

void AttributionSDKAgent::Init(const std::string& openId, const std::string& nickName, int version,
                               bool enableSyncAttribution) {
    if (!enabled) return;
    engine::Debug::Log("[AttributionSDKAgent] 初始化归因SDK");
    TrackUserLoginEvent();
    if (!sdk_) return;
    outside::AttributionInitCallback callback;
    callback.onSuccess = [](const runtime::Json& response) { Instance().onSuccess(response); };
    callback.onFailed = [](const std::string& message) { Instance().onFailed(message); };
    sdk_->Init(openId, nickName, version, openId, enableSyncAttribution, std::move(callback));
}

void AttributionSDKAgent::onSuccess(const runtime::Json&) {
    if (isInitSuccess_) {
        engine::Debug::LogError("[AttributionSDKAgent] 归因SDK重复报告初始化成功");
        return;
    }
    isInitSuccess_ = true;
    Flush();
    engine::Debug::Log("[AttributionSDKAgent] 归因SDK初始化成功");
}

void AttributionSDKAgent::onFailed(const std::string& errorMsg) {
    isInitSuccess_ = false;
    engine::Debug::LogError("[AttributionSDKAgent] 归因SDK初始化失败: " + errorMsg);
}

void AttributionSDKAgent::SetUserId(const std::string& pid) {
    if (!enabled) return;
    pid_ = pid;
}

void AttributionSDKAgent::SetPlayerData(int64_t createTime, int32_t battleTimes, int32_t loginTimes,
                                        int32_t enterGameTimes) {
    if (!enabled) return;
    battleTimes_ = battleTimes;
    enterGameTimes_ = enterGameTimes;
    // Integer division truncates toward zero as in C#; the day numbers keep their low 32 bits.
    const auto createDay = static_cast<uint32_t>(static_cast<int32_t>(createTime / 86'400'000));
    const auto today = static_cast<uint32_t>(static_cast<int32_t>(TimeUtil::GetUtcNowSeconds() / 86'400));
    isFirstDay_ = (createDay & kDayMask) == (today & kDayMask);
    if (loginTimes == 2 && isFirstDay_) TrackTwiceLoginEvent();
}

void AttributionSDKAgent::TrackWithIds(const std::string& eventName) {
    param = runtime::Json::object();
    param["open_id"] = openId_;
    param["pid"] = pid_;
    if (sdk_) sdk_->Track(eventName, param);
}

void AttributionSDKAgent::TrackUserLoginEvent() {
    if (!enabled) return;
    UserAdd(runtime::Json{{"user_login_cnt", 1}});
    TrackWithIds("player_login");
}

void AttributionSDKAgent::TrackTwiceLoginEvent() {
    if (!enabled) return;
    TrackWithIds("player_login_2");
}

void AttributionSDKAgent::TrackThreeTimesEndGameEvent() {
    const int32_t n = battleTimes_;
    battleTimes_ = Next(n);
    if (!enabled) return;
    if (n == 2 && isFirstDay_) TrackWithIds("player_log_3");
}

void AttributionSDKAgent::TrackTwiceEnterGameEvent() {
    const int32_t n = enterGameTimes_;
    enterGameTimes_ = Next(n);
    if (!enabled) return;
    if (n == 1 && isFirstDay_) TrackWithIds("player_enter_game_2");
}

void AttributionSDKAgent::TrackEnterGameEvent() {
    if (!enabled) return;
    UserAdd(runtime::Json{{"enter_game_cnt", 1}});
    Flush();
}

void AttributionSDKAgent::TrackGameEndEvent() {
    if (!enabled) return;
    UserAdd(runtime::Json{{"player_log_cnt", 1}});
    Flush();
}

void AttributionSDKAgent::TrackCreatePlayerEvent() {
    if (!enabled) return;
    UserSetOnce(runtime::Json{
        {"user_create_time", TimeUtil::ConvertSecondsToDateString(TimeUtil::GetSecond(), "yyyy-MM-dd HH:mm:ss")}});
}

void AttributionSDKAgent::TrackMiniGameAdShowEvent(const std::string& adType, const std::string& adUnitId,
                                                   const runtime::Json& otherProperties) {
    if (enabled && sdk_) sdk_->TrackMiniGameAdShow(adType, adUnitId, otherProperties);
}

void AttributionSDKAgent::TrackMPRegister() {
    if (enabled && sdk_) sdk_->TrackMPRegister();
}

void AttributionSDKAgent::UserSet(const runtime::Json& properties) {
    if (enabled && sdk_) sdk_->UserSet(properties);
}

void AttributionSDKAgent::UserSetOnce(const runtime::Json& properties) {
    if (enabled && sdk_) sdk_->UserSetOnce(properties);
}

void AttributionSDKAgent::UserAdd(const runtime::Json& properties) {
    if (enabled && sdk_) sdk_->UserAdd(properties);
}

void AttributionSDKAgent::UserUnset(const std::string& property) {
    if (enabled && sdk_) sdk_->UserUnset(property);
}

void AttributionSDKAgent::UserDelete() {
    if (enabled && sdk_) sdk_->UserDelete();
}

void AttributionSDKAgent::UnsetSuperProperty(const std::string& property) {
    if (enabled && sdk_) sdk_->UnsetSuperProperty(property);
}

void AttributionSDKAgent::ClearSuperProperties() {
    if (enabled && sdk_) sdk_->ClearSuperProperties();
}

void AttributionSDKAgent::GetSuperProperties() {
    if (enabled && sdk_) (void)sdk_->GetSuperProperties();
}

void AttributionSDKAgent::Flush() {
    if (enabled && sdk_) sdk_->Flush();
}

void AttributionSDKAgent::Track(const std::string& eventName) {
    if (enabled && sdk_) sdk_->Track(eventName);
}

void AttributionSDKAgent::TrackPay(int amount, const std::string& payType, const std::string& orderId,
                                   const std::string& payReason, const std::string& payMethod) {
    if (enabled && sdk_) sdk_->TrackPay(amount, payType, orderId, payReason, payMethod);
}

void AttributionSDKAgent::SetSuperProperties(const runtime::Json& properties) {
    if (enabled && sdk_) sdk_->SetSuperProperties(properties);
}

void AttributionSDKAgent::Clear() {
    auto object = attributionHostObject();
    if (object) engine::Object::Destroy(object);
    host().reset();
}

}  // namespace zantrel
