/*
 * Carries the kit's calls over to the main thread and the results back to the kit. A request goes
 * through OnMain to the common handler, which answers through the callable made by Reporter; that
 * callable renews the cached address and configuration and then tells the notifier. The getters
 * read no account state themselves, just the two cached strings that the mutex guards.
 */
#include "UserCenter/AndroidUserCenterHandlerImpl.h"

#include "Format.h"
#include "Json.h"
#include "NativeClassFactory.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "UserCenter/UserCenterLogger.h"

namespace zantrel {

AndroidCallbackManager::AndroidCallbackManager()
    : _Manager(android::NativeClassFactory::Instance().Create<android::NativeUserCenterNotifier>(
          android::NativeUserCenterNotifier::kClassName)) {}

void AndroidCallbackManager::OnSuccess(const std::string& callbackId) {
    // The data sent is the callback id itself as a JSON string, so the id 42 goes out as "42" with
    // its quotes. If that conversion throws, the error is logged and the notifier is not called
    // for this id.
    std::string data;
    try {
        data = runtime::Json(callbackId).dump();
    } catch (const std::exception& e) {
        UserCenterLogger::Error(runtime::Format("回调失败 callbackId = {0}, 解析错误 - {1}", callbackId, e.what()));
        return;
    }
    if (_Manager) _Manager->onSuccess(callbackId, data);
}

void AndroidCallbackManager::OnFailure(const std::string& callbackId, const ServiceError& error) {
    if (_Manager) _Manager->onFailure(callbackId, error.Code(), error.Message());
}

AndroidUserCenterHandlerImpl::AndroidUserCenterHandlerImpl()
    : _CallbackManager(std::make_shared<AndroidCallbackManager>()),
      _CommonImpl(std::make_shared<CommonUserCenterHandlerImpl>()) {}

void AndroidUserCenterHandlerImpl::SetObserver(std::shared_ptr<UserCenterObserver> observer) {
    _CommonImpl->SetObserver(std::move(observer));
}

void AndroidUserCenterHandlerImpl::RefreshSnapshot() {
    // Both strings are built before the lock is taken, so a getter on the kit's thread waits for
    // two moves at the most and not for the services that are asked here.
    std::string url = _CommonImpl->GetUrl();
    std::string config = _CommonImpl->GetWebConfig();
    std::lock_guard lock(mutex_);
    url_ = std::move(url);
    webConfig_ = std::move(config);
}

std::string AndroidUserCenterHandlerImpl::GetUrl() {
    std::lock_guard lock(mutex_);
    return url_;
}

std::string AndroidUserCenterHandlerImpl::GetCurrentTokenValue() { return ""; }

std::string AndroidUserCenterHandlerImpl::GetWebConfig() {
    std::lock_guard lock(mutex_);
    return webConfig_;
}

// The posted task holds a weak pointer, so a request still queued when the handler goes away is
// dropped. weak_from_this needs an owning shared_ptr: for a handler not made by make_shared or the
// like, every request would be dropped.
void AndroidUserCenterHandlerImpl::OnMain(std::function<void(AndroidUserCenterHandlerImpl&)> request) {
    std::weak_ptr<AndroidUserCenterHandlerImpl> weak = weak_from_this();
    MainThreadContext::Post([weak, request = std::move(request)] {
        auto self = weak.lock();
        if (!self) return;
        request(*self);
        // Covers what the request changed at once; a result that comes later is covered by the
        // refresh in Reporter.
        self->RefreshSnapshot();
    });
}

// The callable may wait inside a pending account call, so it holds the handler weakly and does not
// prolong its life. A result that comes after the handler is gone is not answered.
NativeResultCallable AndroidUserCenterHandlerImpl::Reporter() {
    std::weak_ptr<AndroidUserCenterHandlerImpl> weak = weak_from_this();
    NativeResultCallable callable;
    // The snapshot is taken before the answer, so that the page's next look sees the change.
    callable.OnSuccessAction = [weak](const std::string& callbackId) {
        auto self = weak.lock();
        if (!self) return;
        self->RefreshSnapshot();
        self->_CallbackManager->OnSuccess(callbackId);
    };
    callable.OnErrorAction = [weak](const std::string& callbackId, const ServiceError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->RefreshSnapshot();
        self->_CallbackManager->OnFailure(callbackId, error);
    };
    return callable;
}

void AndroidUserCenterHandlerImpl::SwitchAccount(const std::string& callbackId, const std::string& id) {
    // The strings are captured by value because the caller's references may be gone when the main
    // thread runs this.
    OnMain([callbackId, id](AndroidUserCenterHandlerImpl& self) {
        self._CommonImpl->SwitchAccount(callbackId, id, self.Reporter());
    });
}

void AndroidUserCenterHandlerImpl::SwitchOtherAccount() {
    OnMain([](AndroidUserCenterHandlerImpl& self) { self._CommonImpl->SwitchOtherAccount(); });
}

// There is no callback id here, so the page gets no answer; it sees the shorter list when it next
// reads the web configuration.
void AndroidUserCenterHandlerImpl::DeleteLoginRecord(const std::string& id) {
    OnMain([id](AndroidUserCenterHandlerImpl& self) { self._CommonImpl->DeleteLoginRecord(id); });
}

void AndroidUserCenterHandlerImpl::Logout() {
    OnMain([](AndroidUserCenterHandlerImpl& self) { self._CommonImpl->Logout(); });
}

void AndroidUserCenterHandlerImpl::BindProviderAccount(const std::string& callbackId, const std::string& providerName) {
    OnMain([callbackId, providerName](AndroidUserCenterHandlerImpl& self) {
        self._CommonImpl->BindProviderAccount(callbackId, providerName, self.Reporter());
    });
}

void AndroidUserCenterHandlerImpl::UpdateUserProfile(const std::string& callbackId) {
    OnMain([callbackId](AndroidUserCenterHandlerImpl& self) {
        self._CommonImpl->UpdateUserProfile(callbackId, self.Reporter());
    });
}

void AndroidUserCenterHandlerImpl::UnBind(const std::string& callbackId, const std::string& providerId) {
    OnMain([callbackId, providerId](AndroidUserCenterHandlerImpl& self) {
        self._CommonImpl->UnBind(callbackId, providerId, self.Reporter());
    });
}

void AndroidUserCenterHandlerImpl::AccountDidDeregister() {
    OnMain([](AndroidUserCenterHandlerImpl& self) { self._CommonImpl->AccountDidDeregister(); });
}

}  // namespace zantrel
