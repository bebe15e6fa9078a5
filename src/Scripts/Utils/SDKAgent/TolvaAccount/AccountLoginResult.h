#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zantrel {

enum class AccountLoginStatus : std::int32_t { None = 0, Success = 1, Failed = 2, Cancelled = 3, Frozen = 4 };

std::string_view to_string(AccountLoginStatus status);

// The codes the game compares AccountLoginResult::errorCode with. Only PlatformLoginError is
// the agent's own; the others are the account module's codes passed through.
enum class AccountLoginErrorCode : std::int32_t {
    PlatformLoginError = 2000,
    IPAllowLimited = 2005,
    WhitelistLimited = 2006,
    InBanned = 2007,
    LoginCancelled = -101,
    PackageNameInvalid = 31000,
    EnvironmentNotSupport = -3200,
};

// What the game receives from a login through the account agent (a copy per callback).
struct AccountLoginResult {
    AccountLoginStatus status = AccountLoginStatus::None;
    std::optional<std::string> accessToken;  // the access token on success
    std::optional<std::string> frozenMsg;    // the message of an account in its deletion cooldown
    std::int32_t errorCode = 0;
    std::optional<std::string> errorMsg;
};

}  // namespace zantrel
