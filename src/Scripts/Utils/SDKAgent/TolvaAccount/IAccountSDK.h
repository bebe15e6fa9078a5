#pragma once

#include "TolvaAccount/AccountLoginResult.h"

#include <functional>
#include <optional>
#include <string>

namespace zantrel {

// An account back-end of the account agent.
class IAccountSDK {
public:
    using LoginCallback = std::function<void(AccountLoginResult)>;
    // (title, content), both none when there is nothing new.
    using AnnouncementCallback =
        std::function<void(const std::optional<std::string>& title, const std::optional<std::string>& content)>;

    virtual ~IAccountSDK() = default;
    virtual void InitSDK(bool isRelease) = 0;
    virtual void Login(LoginCallback loginCallback) = 0;
    virtual void Logout() = 0;
    virtual void RevokeFreezeTime() = 0;
    virtual void FetchAnnouncement(AnnouncementCallback callback) = 0;
    virtual void OpenWechatMiniGame() {}
};

}  // namespace zantrel
