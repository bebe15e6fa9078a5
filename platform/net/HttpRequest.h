#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request as the transport sends it: nothing is added or normalised.
struct HttpRequest {
    // Response bodies above this are refused unless a request sets its own cap.
    static constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;

    std::string method = "GET";
    std::string url;  // absolute http:// or https://
    // Sent in this order, exactly as given. The transport suppresses the headers
    // libcurl would add on its own (Accept, Content-Type, Expect) unless they are here.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent for POST always, and for any other method but HEAD when not empty.
    std::string body;
    // Whole transfer, connect included; zero means no limit.
    std::chrono::milliseconds timeout{0};
    // Connecting, and any stretch with no byte received, may last this long; a transfer that keeps
    // moving is not limited. Zero: no such limit.
    std::chrono::milliseconds stallTimeout{0};
    // On a failed transfer, the body bytes received so far go to HttpResponse::partialBody (to
    // resume with a Range request); otherwise they are dropped.
    bool keepPartialBody = false;
    // A larger response body fails the request with HttpError::TooLarge; zero means no cap.
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

}  // namespace net
