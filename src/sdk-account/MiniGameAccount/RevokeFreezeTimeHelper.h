#pragma once

#include "MiniGameAccount/LoginCallable.h"

#include <functional>
#include <optional>
#include <string>

namespace zantrel::MiniGameSdk {

// Handed to the game for an account in its deletion cooldown: revoking the cooldown runs the
// limit check again. RevokeFreezeTime works once; Dispose (or the first revocation's end)
// empties it, after which it only warns. Main thread.
class RevokeFreezeTimeHelper {
public:
    using VerifyAction = std::function<void(LoginCallable)>;

    RevokeFreezeTimeHelper(std::string message, LoginCallable callable, VerifyAction onVerifyLimitInnerToken)
        : Message(std::move(message)),
          Callable(std::move(callable)),
          OnVerifyLimitInnerToken(std::move(onVerifyLimitInnerToken)) {}

    // The one revocation; its outcome (the new limit check, or the failure) goes to Callable.
    void RevokeFreezeTime();
    // The same with another callable; the helper stays usable.
    void RevokeFreezeTimeWithCallable(LoginCallable callable);
    void Dispose();

    std::string Message;                    // the server's "ret_message"
    std::optional<LoginCallable> Callable;  // none once used or disposed
    VerifyAction OnVerifyLimitInnerToken;

private:
    void Send(LoginCallable callable, bool once);
};

}  // namespace zantrel::MiniGameSdk
