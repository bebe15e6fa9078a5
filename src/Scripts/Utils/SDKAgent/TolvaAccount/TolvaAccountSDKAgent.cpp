/*
 * Routes the game's account calls to a single back-end chosen at Init. Init must come first: the
 * forwarding methods pass through Ready, which logs an error and stops the call until then. The
 * agent and the optional back-end maker live in function-local statics, so tests can replace both.
 */
#include "TolvaAccount/TolvaAccountSDKAgent.h"

#include "Application.h"
#include "Debug.h"
#include "TolvaAccount/MiniGameAccountSDK.h"
#include "TolvaAccount/NativeAccountSDK.h"

namespace zantrel {

namespace {

std::unique_ptr<TolvaAccountSDKAgent>& Slot() {
    static std::unique_ptr<TolvaAccountSDKAgent> instance;
    return instance;
}

std::function<std::shared_ptr<BaseAccountSDK>()>& Maker() {
    static std::function<std::shared_ptr<BaseAccountSDK>()> maker;
    return maker;
}

}  // namespace

std::shared_ptr<BaseAccountSDK> TolvaAccountSDKAgent::MakeBackEnd() {
    // A maker that is set wins over the platform check.
    if (Maker()) return Maker()();
    if (engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer)
        return std::make_shared<MiniGameAccountSDK>();
    return std::make_shared<NativeAccountSDK>();
}

TolvaAccountSDKAgent& TolvaAccountSDKAgent::Instance() {
    auto& slot = Slot();
    // Built on first use, and again after ResetForTests, which leaves earlier references dangling.
    if (!slot) slot.reset(new TolvaAccountSDKAgent());
    return *slot;
}

void TolvaAccountSDKAgent::SetBackEndMaker(std::function<std::shared_ptr<BaseAccountSDK>()> maker) {
    // Read only when a back-end is made, so a change after Init does not touch the one in use.
    Maker() = std::move(maker);
}

void TolvaAccountSDKAgent::ResetForTests() {
    Slot().reset();
    Maker() = nullptr;
}

void TolvaAccountSDKAgent::Init(bool isRelease) {
    if (isInitialized_) {
        engine::Debug::LogWarning("请勿重复初始化 TolvaAccountSDKAgent");
        return;
    }
    baseAccountSDK_ = MakeBackEnd();
    baseAccountSDK_->InitSDK(isRelease);
    // Set last: if making or starting the back-end throws, the agent stays uninitialised and Init
    // can be called again.
    isInitialized_ = true;
}

bool TolvaAccountSDKAgent::Ready() const {
    if (isInitialized_ && baseAccountSDK_) return true;
    engine::Debug::LogError("请先调用 TolvaAccountSDKAgent.Instance.Init() 初始化");
    return false;
}

void TolvaAccountSDKAgent::Login(IAccountSDK::LoginCallback loginCallback) {
    // When not ready the callback is dropped without an answer, so a caller must not wait for one.
    if (Ready()) baseAccountSDK_->Login(std::move(loginCallback));
}

void TolvaAccountSDKAgent::Logout() {
    if (Ready()) baseAccountSDK_->Logout();
}

void TolvaAccountSDKAgent::RevokeFreezeTime() {
    if (Ready()) baseAccountSDK_->RevokeFreezeTime();
}

void TolvaAccountSDKAgent::FetchAnnouncement(IAccountSDK::AnnouncementCallback callback) {
    if (Ready()) baseAccountSDK_->FetchAnnouncement(std::move(callback));
}

void TolvaAccountSDKAgent::OpenWechatMiniGame(const std::string& miniGameName, const std::string& originID,
                                              const std::string& miniGamePath) {
    if (Ready()) baseAccountSDK_->OpenWechatMiniGame(miniGameName, originID, miniGamePath);
}

}  // namespace zantrel
