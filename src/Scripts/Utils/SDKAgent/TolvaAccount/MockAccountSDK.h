#pragma once

#include "TolvaAccount/BaseAccountSDK.h"

namespace zantrel {

// A back-end for runs without the account module: every login succeeds at once without a token;
// the announcement callback never runs.
class MockAccountSDK final : public BaseAccountSDK {
public:
    void Login(LoginCallback loginCallback) override;
    void Logout() override {}
    void FetchAnnouncement(AnnouncementCallback) override {}
};

}  // namespace zantrel
