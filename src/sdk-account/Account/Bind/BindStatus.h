#pragma once

#include "Account/Models/AccountModels.h"

#include <memory>
#include <optional>

namespace zantrel {

// The account's bind info as the game reads it. Unknown providers are rejected with
// std::invalid_argument.
class BindStatus {
public:
    // Throws std::invalid_argument ("bindInfo": "BindInfo cannot be null") without bind info.
    explicit BindStatus(std::shared_ptr<const BindInfo> bindInfo);

    bool IsBind(AccountProviders bindingType) const;
    std::optional<BindStatusItem> GetBindInfoByCategory(AccountProviders provider) const;
    const BindInfo& Info() const { return *info_; }

private:
    std::shared_ptr<const BindInfo> info_;
};

// What a finished bind reports.
struct BindResult {
    BindResult(UserProfile profile, bool isGuestToUser) : IsGuestToUser(isGuestToUser), Profile(std::move(profile)) {}
    bool IsGuestToUser;
    UserProfile Profile;
};

}  // namespace zantrel
