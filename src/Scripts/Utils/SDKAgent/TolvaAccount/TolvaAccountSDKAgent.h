#pragma once

#include "TolvaAccount/BaseAccountSDK.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

// The game's account facade: login with a simple result record, logout, revoking a deletion
// cooldown, the first unread announcement and the WeChat mini-game jump, over one back-end: the
// mini-game one on the mini-game build's platform (WebGL), else the native one over the account
// module. Main thread only.
class TolvaAccountSDKAgent {
public:
    static TolvaAccountSDKAgent& Instance();

    // Once: makes the back-end and starts it (account debug log when not release, then the SDK
    // core). A repeated call warns "请勿重复初始化 TolvaAccountSDKAgent".
    void Init(bool isRelease);
    bool isInitialized() const { return isInitialized_; }

    // Before Init each of these writes the error "请先调用 TolvaAccountSDKAgent.Instance.Init() 初始化"
    // and does nothing (no callback runs).
    void Login(IAccountSDK::LoginCallback loginCallback);
    void Logout();
    void RevokeFreezeTime();
    void FetchAnnouncement(IAccountSDK::AnnouncementCallback callback);
    void OpenWechatMiniGame(const std::string& miniGameName, const std::string& originID,
                            const std::string& miniGamePath);

    // What Init makes instead of the platform's back-end (tests); none: the platform's.
    static void SetBackEndMaker(std::function<std::shared_ptr<BaseAccountSDK>()> maker);
    // The back-end Init makes.
    static std::shared_ptr<BaseAccountSDK> MakeBackEnd();
    // A fresh agent with the native back-end maker (tests).
    static void ResetForTests();

private:
    TolvaAccountSDKAgent() = default;
    bool Ready() const;

    std::shared_ptr<BaseAccountSDK> baseAccountSDK_;
    bool isInitialized_ = false;
};

}  // namespace zantrel
