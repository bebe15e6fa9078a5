/*
 * Models the ways of logging in as small objects with an id, a name and a matching account
 * provider. FixedLoginOption holds id and provider as template arguments and a macro adds the
 * name, giving one class for each known way, while OptionUnknownLogin carries an id set at run
 * time. LoginOptions::From makes them from a number or a provider, and IsOption checks them by id.
 */
#pragma once

#include "Account/Models/AccountEnums.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zantrel {

// One way of logging in, numbered as the server configuration and the tokens' login category
// number it. Options compare by Id, whatever their class.
class ILoginOptions {
public:
    virtual ~ILoginOptions() = default;
    virtual std::int32_t Id() const = 0;
    virtual std::string Name() const = 0;
    // Unknown options keep this default, even one made from a provider, since only the number is
    // stored.
    virtual AccountProviders GetProvider() const { return AccountProviders::Unknown; }
    // The text form (the name; "未知{id}" for an unknown option).
    virtual std::string ToString() const { return Name(); }
    // A null other is unequal, not an error.
    bool Equals(const ILoginOptions* other) const { return other != nullptr && other->Id() == Id(); }
    bool Equals(std::int32_t id) const { return id == Id(); }
};

// With both values fixed at compile time the options have no data members and can be
// default-constructed, which IsOption relies on.
template <std::int32_t kId, AccountProviders kProvider>
class FixedLoginOption : public ILoginOptions {
public:
    std::int32_t Id() const override { return kId; }
    AccountProviders GetProvider() const override { return kProvider; }
};

#define ZT_LOGIN_OPTION(Class, id, name, provider)              \
    class Class final : public FixedLoginOption<id, provider> { \
    public:                                                     \
        std::string Name() const override { return name; }      \
    };

// A new option needs a line here and a case in LoginOptions::From. Number 12 is not used.
ZT_LOGIN_OPTION(OptionFacebookLogin, 1, "Facebook", AccountProviders::Facebook)
ZT_LOGIN_OPTION(OptionTwitterLogin, 2, "Twitter", AccountProviders::Twitter)
ZT_LOGIN_OPTION(OptionGoogleLogin, 3, "Google", AccountProviders::Google)
ZT_LOGIN_OPTION(OptionAppleLogin, 4, "Apple", AccountProviders::Apple)
ZT_LOGIN_OPTION(OptionGuestLogin, 5, "Guest", AccountProviders::Unknown)
ZT_LOGIN_OPTION(OptionEmailLogin, 6, "Email", AccountProviders::Unknown)
ZT_LOGIN_OPTION(OptionWeChatLogin, 7, "WeChat", AccountProviders::WeChat)
ZT_LOGIN_OPTION(OptionQQLogin, 8, "QQ", AccountProviders::QQ)
ZT_LOGIN_OPTION(OptionPhoneLogin, 9, "Phone", AccountProviders::Unknown)
ZT_LOGIN_OPTION(OptionQuorlaLogin, 10, "Quorla", AccountProviders::Quorla)
ZT_LOGIN_OPTION(OptionAutoGuestLogin, 11, "AutoGuest", AccountProviders::Unknown)
ZT_LOGIN_OPTION(OptionMoblieCarrierLogin, 13, "MoblieCarrier", AccountProviders::MoblieCarrier)
ZT_LOGIN_OPTION(OptionDouyinLogin, 14, "抖音", AccountProviders::Douyin)
ZT_LOGIN_OPTION(OptionPasswordLogin, 15, "密码登录", AccountProviders::Unknown)

#undef ZT_LOGIN_OPTION

class OptionUnknownLogin final : public ILoginOptions {
public:
    // Leaves the id at -1, the same number RequestLogin uses for null options.
    OptionUnknownLogin() = default;
    OptionUnknownLogin(std::int32_t id, std::string name) : _id(id), _name(std::move(name)) {}
    std::int32_t Id() const override { return _id; }
    std::string Name() const override { return _name; }
    std::string ToString() const override;

private:
    std::int32_t _id = -1;
    std::string _name;
};

// The two factories; each call makes a new object.
class LoginOptions {
public:
    static std::shared_ptr<ILoginOptions> From(std::int32_t loginCategory);
    static std::shared_ptr<ILoginOptions> From(AccountProviders provider);
};

// Class checks the flows make ("is the guest option").
template <class T>
bool IsOption(const std::shared_ptr<ILoginOptions>& option) {
    // Builds a temporary T only to read its id, so T needs a default constructor. For
    // OptionUnknownLogin that id is -1, so an unknown option with id 12 does not match.
    return option && T().Id() == option->Id();
}

}  // namespace zantrel
