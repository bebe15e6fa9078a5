/*
 * Connects countdown and notice calls to the Android wrapper and turns its notification posts back
 * into the stored handlers. Handlers are kept in members, because the wrapper is given only
 * seconds, texts and a key. Each handler is taken out of its member before it runs, so a repeated
 * post finds nothing to call.
 */
#include "Platform/ComplianceForAndroid.h"

#include "ComplianceLogger.h"
#include "Format.h"
#include "Guid.h"
#include "NativeClassFactory.h"
#include "NativeComplianceWrapper.h"
#include "NotificationCenter/NotificationCenter.h"

#include <any>
#include <charconv>

namespace zantrel {

namespace {

// Accepts either string form a post may carry. A null pointer or any other payload type gives an
// empty text, which the time-left handler rejects as a number.
std::string PayloadText(const std::any& payload) {
    if (const auto* text = std::any_cast<std::string>(&payload)) return *text;
    if (const auto* text = std::any_cast<const char*>(&payload)) return *text ? *text : "";
    return "";
}

}  // namespace

ComplianceForAndroid::ComplianceForAndroid() : link_(std::make_shared<Link>(Link{this})) {
    AndroidObj = android::NativeClassFactory::Instance().Create<android::NativeComplianceWrapper>(
        android::NativeComplianceWrapper::kClassName);
    auto& center = NotificationCenter::Default();
    const std::shared_ptr<Link> link = link_;
    // The handler shares ownership of the link, so the link's address stays valid as the observer
    // key and its owner can still be tested after this object is destroyed.
    center.AddObserver(link.get(), android::NativeComplianceWrapper::kTimeUp, std::function<void()>([link] {
                           if (link->owner) link->owner->OnAntiAddictionTimeUpNotification();
                       }));
    center.AddObserver(link.get(), android::NativeComplianceWrapper::kTimeLeft,
                       NotificationCenter::Handler([link](const std::any& payload) {
                           if (link->owner) link->owner->OnTimeLeftPayload(PayloadText(payload));
                       }));
    center.AddObserver(link.get(), android::NativeComplianceWrapper::kOnOk,
                       NotificationCenter::Handler([link](const std::any& payload) {
                           if (link->owner) link->owner->OnOkPayload(PayloadText(payload));
                       }));
}

// Clearing the owner turns the subscriptions that remain in the center into no-ops.
ComplianceForAndroid::~ComplianceForAndroid() { link_->owner = nullptr; }

void ComplianceForAndroid::OnAntiAddictionTimeUpNotification() {
    // Taken out before the call, because the handler may start a new countdown and its fresh
    // handlers must not be cleared afterwards. The explicit null is needed since a moved-from
    // std::function has an unspecified value.
    auto action = std::move(OnAntiAddictionTimeUp);
    OnAntiAddictionTimeUp = nullptr;
    if (action) action();
}

void ComplianceForAndroid::OnAntiAddictionTimeLeftNotification(std::int32_t leftSec) {
    // Cleared first: each countdown start gives the service at most one warning.
    auto action = std::move(OnAntiAddictionTimeLeft);
    OnAntiAddictionTimeLeft = nullptr;
    if (action) action(leftSec);
}

void ComplianceForAndroid::OnTimeLeftPayload(const std::string& text) {
    ComplianceLogger::Info(runtime::Format("防沉迷计时剩余秒数: {0}", text));
    std::int32_t seconds = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    // The whole text must be one number that fits 32 bits: "90" gives 90, while "90s" stops before
    // the end and " 90" fails at the space. A rejected text leaves the stored handler in place for
    // a later post.
    if (text.empty() || ec != std::errc() || ptr != end) {
        ComplianceLogger::Warning(runtime::Format("防沉迷计时剩余秒数转换失败, leftSec: {0}", text));
        return;
    }
    OnAntiAddictionTimeLeftNotification(seconds);
}

void ComplianceForAndroid::OnOkPayload(const std::string& key) {
    auto it = OnOkAction.find(key);
    if (it == OnOkAction.end()) return;
    auto action = std::move(it->second);
    // Erased before the action runs, so the action may open another notice and change the map.
    OnOkAction.erase(it);
    if (action) action();
}

void ComplianceForAndroid::StartupAntiAddictionCountdown(std::int32_t seconds, std::function<void()> onTimeUpAction,
                                                         std::function<void(std::int32_t)> onTimeLeftAction) {
    // Both handlers are stored before the wrapper is told, so a post caused by this start finds
    // them. Starting again replaces the handlers of the earlier countdown.
    OnAntiAddictionTimeUp = std::move(onTimeUpAction);
    OnAntiAddictionTimeLeft = std::move(onTimeLeftAction);
    if (AndroidObj) AndroidObj->UpdateCountdown4Compliance(seconds);
}

void ComplianceForAndroid::StopAntiAddictionCountdown() {
    // The stored handlers stay until a post uses them or the next start replaces them.
    if (AndroidObj) AndroidObj->UpdateCountdown4Compliance(-1);
}

void ComplianceForAndroid::ResetComplianceWarning() {
    if (AndroidObj) AndroidObj->ResetWarning4Compliance();
}

void ComplianceForAndroid::OpenAlertUI(const std::string& title, const std::string& content,
                                       const std::string& OkBtnText, std::function<void()> onOkAction) {
    // A new key per notice keeps the actions of several open notices apart; the button's post
    // brings the key back to OnOkPayload.
    const std::string key = runtime::Guid::NewGuid().ToString('D');
    OnOkAction[key] = std::move(onOkAction);
    if (AndroidObj) AndroidObj->ShowComplianceDialog(title, content, OkBtnText, key);
}

std::int32_t ComplianceForAndroid::GetCurrentTimerSeconds() {
    return AndroidObj ? AndroidObj->GetCountdown4Compliance() : 0;
}

}  // namespace zantrel
