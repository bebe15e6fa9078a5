/*
 * Reports success from inside the Login call itself, leaving accessToken empty for its receiver.
 */
#include "TolvaAccount/MockAccountSDK.h"

namespace zantrel {

void MockAccountSDK::Login(LoginCallback loginCallback) {
    if (!loginCallback) return;
    AccountLoginResult result;
    result.status = AccountLoginStatus::Success;
    loginCallback(result);
}

}  // namespace zantrel
