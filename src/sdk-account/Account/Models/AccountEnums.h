#pragma once

#include <cstdint>
#include <string>

namespace zantrel {

// Identity providers; the values are wire and API values (there is no 5, 11 or 12).
enum class AccountProviders : std::int32_t {
    Unknown = -1,
    Facebook = 1,
    Twitter = 2,
    Google = 3,
    Apple = 4,
    Email = 6,
    WeChat = 7,
    QQ = 8,
    Phone = 9,
    Quorla = 10,
    MoblieCarrier = 13,
    Douyin = 14,
};
// The enumerator's name, or the number for a value outside the enumeration.
std::string to_string(AccountProviders provider);
bool IsAccountProvider(std::int32_t value);

enum class WeChatMiniGameType : std::int32_t { Release = 0, Test = 1, Preview = 2 };

// What an API caller wants a verification code for.
enum class SendCodeType : std::int32_t {
    BindAccount = 1,
    VerifyAccount = 2,
    VerifyCurrentAccount = 3,
    DeleteAccount = 4
};
std::string to_string(SendCodeType type);

// The "code_action" wire value.
enum class CodeAction : std::int32_t {
    Login = 1,
    Signup = 2,
    BindEmail = 10,
    ChangePhone = 11,
    ChangePassword = 12,
    ConfirmPhone = 13,
    ConfirmEmail = 15,
    GuestBindEmail = 16,
    DeleteAccount = 17,
    LoginBindAccount = 18,
    ConfirmCurrentEmail = 21,
    ConfirmCurrentPhone = 22,
};

// The "code_category" wire value: Phone on Mainland, Email on Overseas.
enum class CodeCategory : std::int32_t { Phone = 1, Email = 2 };

enum class SendCodeStatus : std::int32_t { Sending = 0, Finished = 1, Failure = 2 };

// The limit check's result; any other returned code counts as Failed.
enum class VerifyLimitType : std::int32_t {
    Failed = 0,
    Success = 1,
    AllowFailed = 1000,
    AccountInCooldownFailed = 2002,
    RealnameVerifyFailed = 2003,
    AccountBannedFailed = 2004,
};

enum class InviteTestType : std::int32_t { InnerAccount = 1 };

}  // namespace zantrel
