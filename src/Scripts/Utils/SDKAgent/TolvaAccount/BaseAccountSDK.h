#pragma once

#include "TolvaAccount/IAccountSDK.h"

#include <string>

namespace zantrel {

// The base of the back-ends: starts the SDK core and hands out the first unread announcement;
// the rest does nothing.
class BaseAccountSDK : public IAccountSDK {
public:
    void InitSDK(bool isRelease) override;
    void Login(LoginCallback) override {}
    void Logout() override {}
    void RevokeFreezeTime() override {}
    // The first announcement without a read mark, marked read now; (none, none) when every one is
    // read, there is none or the fetch failed (logged as an error).
    void FetchAnnouncement(AnnouncementCallback callback) override;
    using IAccountSDK::OpenWechatMiniGame;
    virtual void OpenWechatMiniGame(const std::string& miniGameName, const std::string& originID,
                                    const std::string& miniGamePath);
};

}  // namespace zantrel
