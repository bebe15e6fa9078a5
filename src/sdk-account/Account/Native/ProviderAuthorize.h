#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountModels.h"
#include "Account/Options/LoginOptions.h"
#include "Json.h"
#include "Network/ResultCallable.h"

#include <memory>

namespace zantrel {

class IRegisterNetwork;

// A native authorisation's answer, turned into the provider's login, bind or refresh request.
// The authorisation values are never logged. Main thread.
class ProviderAuthorize {
public:
    explicit ProviderAuthorize(runtime::Json info);

    const runtime::Json& InfoJsonObject() const { return info_; }

    void RequestLogin(const std::shared_ptr<ILoginOptions>& options, ResultCallable<LoginResult> callable);
    // The provider bind, then the token that stays valid: the same one after an e-mail or phone
    // login, else a reissued one for the bound provider's category.
    void RequestBind(AccountProviders provider, const InnerToken& innerToken, ResultCallable<InnerToken> callable);
    void RefreshInnerToken(const InnerToken& innerToken, const std::shared_ptr<ILoginOptions>& options,
                           ResultCallable<InnerToken> callable);

private:
    runtime::Json Key(const char* key) const;
    std::string NickName() const;

    runtime::Json info_;
    std::shared_ptr<IRegisterNetwork> network_;
};

}  // namespace zantrel
