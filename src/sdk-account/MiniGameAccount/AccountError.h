#pragma once

#include "Network/ServiceError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zantrel::MiniGameSdk {

// The mini-game module's error: the server's or the SDK's code and message, and the host
// platform's own login code when a platform sets one (0 otherwise).
class AccountError : public ServiceError {
public:
    static constexpr std::int32_t IPAllowErrorCode = 2005;
    static constexpr std::int32_t WhitelistErrorCode = 2006;
    static constexpr std::int32_t InBannedErrorCode = 2007;
    static constexpr std::int32_t InnerTokenHasExpiredCode = 401;

    AccountError(std::int32_t code, std::string message) : ServiceError(code, std::move(message)) {}

    std::int32_t PlatformLoginErrorCode = 0;
};

class AccountErrorExtensions {
public:
    // None for none; otherwise a new AccountError with the same code and message.
    static std::optional<AccountError> ToAccountError(const ServiceError* error);
    static AccountError ToAccountError(const ServiceError& error);
};

}  // namespace zantrel::MiniGameSdk
