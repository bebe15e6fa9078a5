#include "AttributionSdkCalls.h"

#include <utility>

namespace outside {

namespace {

runtime::Json Call(const char* name) { return runtime::Json{{"call", name}}; }

runtime::Json Call(const char* name, const runtime::Json& properties) {
    auto call = Call(name);
    call["properties"] = properties;
    return call;
}

}  // namespace

void AttributionSdkCalls::Start(const std::string&, const std::string& clientId, AttributionRunMode mode,
                                const std::string& channel) {
    auto call = Call("start");
    call["token"] = "***";
    call["clientId"] = clientId;
    call["runMode"] = static_cast<int>(mode);
    call["channel"] = channel;
    Write(std::move(call));
}

void AttributionSdkCalls::Init(const std::string& clientId, const std::string& nickName, int version,
                               const std::string& openId, bool enableSyncAttribution,
                               AttributionInitCallback callback) {
    auto call = Call("init");
    call["clientId"] = clientId;
    call["nickName"] = nickName;
    call["version"] = version;
    call["openId"] = openId;
    call["enableSyncAttribution"] = enableSyncAttribution;
    Write(std::move(call));
    AnswerInit(std::move(callback));
}

void AttributionSdkCalls::Track(const std::string& eventName) {
    auto call = Call("track");
    call["event"] = eventName;
    Write(std::move(call));
}

void AttributionSdkCalls::Track(const std::string& eventName, const runtime::Json& properties) {
    auto call = Call("track", properties);
    call["event"] = eventName;
    Write(std::move(call));
}

void AttributionSdkCalls::TrackPay(int amount, const std::string& payType, const std::string& orderId,
                                   const std::string& payReason, const std::string& payMethod) {
    Write({{"call", "trackPay"},
           {"amount", amount},
           {"payType", payType},
           {"orderId", orderId},
           {"payReason", payReason},
           {"payMethod", payMethod}});
}

void AttributionSdkCalls::TrackMiniGameAdShow(const std::string& adType, const std::string& adUnitId,
                                              const runtime::Json& otherProperties) {
    auto call = Call("trackMiniGameAdShow", otherProperties);
    call["adType"] = adType;
    call["adUnitId"] = adUnitId;
    Write(std::move(call));
}

void AttributionSdkCalls::TrackMPRegister() { Write(Call("trackMPRegister")); }
void AttributionSdkCalls::UserSet(const runtime::Json& properties) { Write(Call("userSet", properties)); }
void AttributionSdkCalls::UserSetOnce(const runtime::Json& properties) { Write(Call("userSetOnce", properties)); }
void AttributionSdkCalls::UserAdd(const runtime::Json& properties) { Write(Call("userAdd", properties)); }

void AttributionSdkCalls::UserUnset(const std::string& property) {
    auto call = Call("userUnset");
    call["property"] = property;
    Write(std::move(call));
}

void AttributionSdkCalls::UserDelete() { Write(Call("userDelete")); }

void AttributionSdkCalls::SetSuperProperties(const runtime::Json& properties) {
    if (properties.is_object())
        for (const auto& [key, value] : properties.items()) superProperties_[key] = value;
    Write(Call("setSuperProperties", properties));
}

void AttributionSdkCalls::UnsetSuperProperty(const std::string& property) {
    superProperties_.erase(property);
    auto call = Call("unsetSuperProperty");
    call["property"] = property;
    Write(std::move(call));
}

void AttributionSdkCalls::ClearSuperProperties() {
    superProperties_ = runtime::Json::object();
    Write(Call("clearSuperProperties"));
}

runtime::Json AttributionSdkCalls::GetSuperProperties() {
    Write(Call("getSuperProperties"));
    return superProperties_;
}

void AttributionSdkCalls::Flush() { Write(Call("flush")); }

}  // namespace outside
