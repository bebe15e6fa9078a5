#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Why a request produced no usable response. None means a response arrived,
// whatever its status code.
enum class HttpError {
    None,
    InvalidRequest,  // bad method, URL or header; nothing was sent
    Connection,      // refused, reset, truncated, TLS failure, or abandoned at shutdown
    Timeout,
    TooLarge,  // body above the request's cap
    Aborted,   // HttpTransfer::Abort
};

std::string_view to_string(HttpError error);

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;  // empty when error is None
    long status = 0;        // 0 when no status line arrived
    std::string reason;     // the status line's reason phrase, e.g. "Not Found"
    // In arrival order; names as the server spelled them.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A failed transfer's bytes received so far, when the request kept them (never a whole body).
    std::string partialBody;

    // The first value of a header, compared without regard to case; empty when absent.
    std::string Header(std::string_view name) const;
};

}  // namespace net
