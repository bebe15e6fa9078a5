/*
 * Turns a network ServiceError into the module's AccountError by copying code and message, so
 * PlatformLoginErrorCode stays 0 in the result.
 */
#include "MiniGameAccount/AccountError.h"

namespace zantrel::MiniGameSdk {

std::optional<AccountError> AccountErrorExtensions::ToAccountError(const ServiceError* error) {
    if (error == nullptr) return std::nullopt;
    return ToAccountError(*error);
}

AccountError AccountErrorExtensions::ToAccountError(const ServiceError& error) {
    return AccountError(error.Code(), error.Message());
}

}  // namespace zantrel::MiniGameSdk
