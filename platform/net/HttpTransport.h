#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpTransfer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace net {

// HTTP/1.1 client over one libcurl multi handle driven by a worker thread.
//
// Send may be called from any thread and never blocks on the network. Each request
// completes exactly once: its completion is wrapped in a task handed to the poster
// (from the worker thread), so the owner decides where completions run; the engine
// binds the poster to its main-thread queue. A completion never runs inside Send.
// Redirects are not followed, TLS peers are always verified, and headers go out
// exactly as given.
class HttpTransport {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;
    using Completion = std::function<void(HttpResponse)>;
    using Logger = std::function<void(std::string_view)>;

    // logger receives faults that must not cross a thread boundary (a completion
    // that threw); stderr when not given.
    explicit HttpTransport(Poster poster, Logger logger = {});
    // Requests still in flight complete as HttpError::Connection ("abandoned"),
    // through the poster, before the worker is joined. Destroyed from a completion
    // that the poster runs on the worker itself, it returns at once and the worker
    // abandons the rest and ends once that completion has returned.
    ~HttpTransport();

    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // A request with an invalid method or header completes with HttpError::InvalidRequest
    // and sends nothing.
    std::shared_ptr<HttpTransfer> Send(HttpRequest request, Completion completion);

    // Empty when the header may be sent; otherwise why it is refused.
    static std::string CheckHeader(std::string_view name, std::string_view value);
    static std::string CheckMethod(std::string_view method);

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace net
