/*
 * Answers from a shared BindInfo which providers are bound. The constructor refuses a null
 * pointer, so the lookups read the info without testing it again.
 */
#include "Account/Bind/BindStatus.h"

#include <stdexcept>

namespace zantrel {

BindStatus::BindStatus(std::shared_ptr<const BindInfo> bindInfo) : info_(std::move(bindInfo)) {
    if (!info_) throw std::invalid_argument("BindInfo cannot be null (Parameter 'bindInfo')");
}

bool BindStatus::IsBind(AccountProviders bindingType) const {
    if (bindingType == AccountProviders::Unknown)
        throw std::invalid_argument("BindingType cannot be Unknown (Parameter 'bindingType')");
    return info_->Bounded(static_cast<std::int32_t>(bindingType));
}

std::optional<BindStatusItem> BindStatus::GetBindInfoByCategory(AccountProviders provider) const {
    if (provider == AccountProviders::Unknown)
        throw std::invalid_argument("AccountProviders cannot be Unknown (Parameter 'provider')");
    // The first item whose Category equals the provider's number is returned as a copy; later
    // duplicates are not reached, and no match gives nullopt.
    for (const auto& item : info_->Items)
        if (item.Category == static_cast<std::int32_t>(provider)) return item;
    return std::nullopt;
}

}  // namespace zantrel
