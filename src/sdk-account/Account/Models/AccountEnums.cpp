/*
 * Turns provider and code-type enumerators into text and tests whether a raw integer is a declared
 * provider. The switches repeat the enumerators by hand, so a new enumerator has to be added here
 * as well.
 */
#include "Account/Models/AccountEnums.h"

namespace zantrel {

std::string to_string(AccountProviders provider) {
    switch (provider) {
        case AccountProviders::Unknown:
            return "Unknown";
        case AccountProviders::Facebook:
            return "Facebook";
        case AccountProviders::Twitter:
            return "Twitter";
        case AccountProviders::Google:
            return "Google";
        case AccountProviders::Apple:
            return "Apple";
        case AccountProviders::Email:
            return "Email";
        case AccountProviders::WeChat:
            return "WeChat";
        case AccountProviders::QQ:
            return "QQ";
        case AccountProviders::Phone:
            return "Phone";
        case AccountProviders::Quorla:
            return "Quorla";
        case AccountProviders::MoblieCarrier:
            return "MoblieCarrier";
        case AccountProviders::Douyin:
            return "Douyin";
    }
    // Reached only by a value cast from an undeclared number, so 5 gives "5". Leaving out a
    // default label lets compilers warn when an enumerator has no case.
    return std::to_string(static_cast<std::int32_t>(provider));
}

// Run this before casting a received number to AccountProviders. It accepts -1, the value of
// Unknown, so true does not mean that a real provider was named.
bool IsAccountProvider(std::int32_t value) {
    switch (value) {
        case -1:
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 13:
        case 14:
            return true;
        default:
            return false;
    }
}

std::string to_string(SendCodeType type) {
    switch (type) {
        case SendCodeType::BindAccount:
            return "BindAccount";
        case SendCodeType::VerifyAccount:
            return "VerifyAccount";
        case SendCodeType::VerifyCurrentAccount:
            return "VerifyCurrentAccount";
        case SendCodeType::DeleteAccount:
            return "DeleteAccount";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace zantrel
