#pragma once

#include "Account/Network/AccountRequests.h"
#include "MiniGameAccount/MiniGameModels.h"

#include <string>

namespace zantrel::MiniGameSdk {

// The mini-game module's account-server requests. The module is never the registered account
// module, so the transport's bearer token would be another module's (or none): the requests that
// need the player's token carry it themselves in "Authorization", and a 401 reaches the module
// instead of the other module's refresh.
class PostLoginByWeChatRequest final : public AccountRequest<InnerAccessToken> {
public:
    explicit PostLoginByWeChatRequest(const std::string& code);
};

class PostLoginByDouyinRequest final : public AccountRequest<InnerAccessToken> {
public:
    explicit PostLoginByDouyinRequest(const std::string& code);
};

// Grant form: client_id (the application id), grant_type "refresh_token", refresh_token.
class PostRefreshTokenRequest final : public AccountRequest<InnerAccessToken> {
public:
    explicit PostRefreshTokenRequest(const InnerAccessToken& token);
};

// "quick_login" is the token's QuickFlag.
class PostVerifyLimitRequest final : public AccountRequest<LoginInfoModel> {
public:
    explicit PostVerifyLimitRequest(const InnerAccessToken& token);
};

class PostRevokeFreezeTimeRequest final : public AccountRequest<TolvaVoid> {
public:
    explicit PostRevokeFreezeTimeRequest(const InnerAccessToken& token);
};

}  // namespace zantrel::MiniGameSdk
