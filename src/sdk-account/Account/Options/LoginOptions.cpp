/*
 * Maps a login category number or an AccountProviders value to a new option object, and gives
 * unknown options their text form. A value outside either table does not give null but an
 * OptionUnknownLogin that keeps the number, so callers may dereference the result without a test.
 */
#include "Account/Options/LoginOptions.h"

#include "Format.h"

namespace zantrel {

// Uses the id and ignores _name, which both factories leave empty: id 12 gives "未知12".
std::string OptionUnknownLogin::ToString() const { return runtime::Format("未知{0}", _id); }

// Each case number must equal the id of the class it makes, since options are compared by id. 12
// has no case and comes back as an unknown option with Id 12.
std::shared_ptr<ILoginOptions> LoginOptions::From(std::int32_t loginCategory) {
    switch (loginCategory) {
        case 1:
            return std::make_shared<OptionFacebookLogin>();
        case 2:
            return std::make_shared<OptionTwitterLogin>();
        case 3:
            return std::make_shared<OptionGoogleLogin>();
        case 4:
            return std::make_shared<OptionAppleLogin>();
        case 5:
            return std::make_shared<OptionGuestLogin>();
        case 6:
            return std::make_shared<OptionEmailLogin>();
        case 7:
            return std::make_shared<OptionWeChatLogin>();
        case 8:
            return std::make_shared<OptionQQLogin>();
        case 9:
            return std::make_shared<OptionPhoneLogin>();
        case 10:
            return std::make_shared<OptionQuorlaLogin>();
        case 11:
            return std::make_shared<OptionAutoGuestLogin>();
        case 13:
            return std::make_shared<OptionMoblieCarrierLogin>();
        case 14:
            return std::make_shared<OptionDouyinLogin>();
        case 15:
            return std::make_shared<OptionPasswordLogin>();
        default:
            return std::make_shared<OptionUnknownLogin>(loginCategory, "");
    }
}

// The result's Id is the option's login category: Google gives 3. Guest, Email, Phone, AutoGuest
// and Password have no provider of their own and cannot come from here.
std::shared_ptr<ILoginOptions> LoginOptions::From(AccountProviders provider) {
    switch (provider) {
        case AccountProviders::Facebook:
            return std::make_shared<OptionFacebookLogin>();
        case AccountProviders::Twitter:
            return std::make_shared<OptionTwitterLogin>();
        case AccountProviders::Google:
            return std::make_shared<OptionGoogleLogin>();
        case AccountProviders::Apple:
            return std::make_shared<OptionAppleLogin>();
        case AccountProviders::WeChat:
            return std::make_shared<OptionWeChatLogin>();
        case AccountProviders::QQ:
            return std::make_shared<OptionQQLogin>();
        case AccountProviders::Quorla:
            return std::make_shared<OptionQuorlaLogin>();
        case AccountProviders::MoblieCarrier:
            return std::make_shared<OptionMoblieCarrierLogin>();
        case AccountProviders::Douyin:
            return std::make_shared<OptionDouyinLogin>();
        default:
            return std::make_shared<OptionUnknownLogin>(static_cast<std::int32_t>(provider), "");
    }
}

}  // namespace zantrel
