#pragma once

#include "Network/ResponseSink.h"
#include "Network/ResultCallable.h"
#include "Network/TolvaRequestAbstract.h"

#include <memory>
#include <type_traits>

namespace zantrel {

// The network module: the only way modules reach the SDK servers. The outcome comes once,
// through the callable, never inside Send.
class IRegisterNetwork {
public:
    virtual ~IRegisterNetwork() = default;

    template <class Request, class T>
    requires(!std::is_void_v<T> &&
             std::is_base_of_v<TolvaRequestAbstract<T>, Request>) void Send(std::shared_ptr<Request> request,
                                                                            ResultCallable<T> callable) {
        SendRequest(std::move(request), ResponseSink::For<T>(std::move(callable)));
    }
    // A request without result data with a callable without a value.
    template <class Request>
    requires std::is_base_of_v<TolvaRequestAbstract<TolvaVoid>, Request>
    void Send(std::shared_ptr<Request> request, ResultCallable<> callable) {
        SendRequest(std::move(request), ResponseSink::For<void>(std::move(callable)));
    }

    virtual void SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) = 0;
};

}  // namespace zantrel
