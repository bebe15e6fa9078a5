#include "MiniGameAccount/RevokeFreezeTimeHelper.h"

#include "Format.h"
#include "MiniGameAccount/CoreBridgeImpl.h"
#include "MiniGameAccount/MiniGameLogger.h"

namespace zantrel::MiniGameSdk {

void RevokeFreezeTimeHelper::RevokeFreezeTime() {
    if (!Callable) {
        MiniGameLogger::Warning(
            "当前 RevokeFreezeTimeHelper 已失效，无法重复调用 RevokeFreezeTime 方法，请重新发起登录");
        return;
    }
    LoginCallable callable = *Callable;
    // Emptied now: a second call while the first is in flight only warns as well.
    Callable.reset();
    Send(std::move(callable), true);
}

void RevokeFreezeTimeHelper::RevokeFreezeTimeWithCallable(LoginCallable callable) { Send(std::move(callable), false); }

void RevokeFreezeTimeHelper::Dispose() {
    Callable.reset();
    OnVerifyLimitInnerToken = nullptr;
}

void RevokeFreezeTimeHelper::Send(LoginCallable callable, bool once) {
    // The check goes with the request: a one-shot revocation empties the helper at once.
    VerifyAction verify = OnVerifyLimitInnerToken;
    if (once) OnVerifyLimitInnerToken = nullptr;
    CoreBridgeImpl::RevokeFreezeTime(ResultCallable<>(
        [callable, verify] {
            MiniGameLogger::Info("撤销冷静期行为成功，重新发起限制验证");
            if (verify) verify(callable);
        },
        [callable](const ServiceError& error) {
            MiniGameLogger::Error(runtime::Format("撤销冷静期行为失败 - {0} | {1}", error.Code(), error.Message()));
            callable.InvokeFailure(AccountErrorExtensions::ToAccountError(error));
        }));
}

}  // namespace zantrel::MiniGameSdk
