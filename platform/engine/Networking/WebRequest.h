#pragma once

#include "Networking/WebRequestOperation.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The engine's web request: one HTTP exchange over the engine's transport. Main thread
// only. The response arrives through the main-thread queue, so a request sent in one
// frame is done at the earliest in the next one; a routine waits with
//
//     auto request = WebRequest::Get(url);
//     co_await request->SendWebRequest();
//     if (request->result() == WebRequest::Result::Success) Use(request->text());
//
// Redirects are not followed, TLS peers are verified, header values with CR, LF or NUL
// are refused, and bodies above maxResponseBytes fail as DataProcessingError. The owner
// releases the request (Dispose or destruction), which aborts it when still running.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result {
        InProgress,           // not sent yet, or running
        Success,              // a 2xx response
        ConnectionError,      // no response: refused, reset, truncated, timed out, aborted
        ProtocolError,        // a response outside 2xx
        DataProcessingError,  // the body could not be taken (above the size cap)
    };

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Head(std::string url);
    // Sends body as given with the Content-Type header contentType (none when empty).
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

    // Any method; the body, when set, is sent as given.
    WebRequest(std::string url, std::string method);
    ~WebRequest();

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // A later value for the same name (compared without regard to case) replaces the
    // earlier one. Throws std::invalid_argument for a name or value with CR, LF or NUL
    // (or a name that is not a token) and std::logic_error once sent.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::string bytes);
    // Whole seconds for the whole exchange; 0 (the default) means none.
    void SetTimeout(int seconds);
    // The same in milliseconds, for limits below a second.
    void SetTimeout(std::chrono::milliseconds limit);
    int timeout() const { return static_cast<int>(timeout_.count() / 1000); }
    // A limit for connecting and for any stretch without a byte received, not for a transfer that
    // is progressing (a slow link still finishes). 0 (the default) means none.
    void SetStallTimeout(int seconds);
    void SetStallTimeout(std::chrono::milliseconds limit);
    // Keeps the body bytes of a failed transfer (partialData), so a retry can ask for the rest.
    void SetKeepPartialBody(bool keep) { keepPartialBody_ = keep; }
    // What a failed transfer had received when the request kept it; empty otherwise.
    std::span<const std::uint8_t> partialData() const {
        return {reinterpret_cast<const std::uint8_t*>(partialBody_.data()), partialBody_.size()};
    }
    void SetMaxResponseBytes(std::size_t bytes) { maxResponseBytes_ = bytes; }

    // Starts the request. Throws std::logic_error when it was sent or released before.
    std::shared_ptr<WebRequestOperation> SendWebRequest();
    // A running request ends at once as ConnectionError "Request aborted".
    void Abort();
    // Aborts a running request without a result and frees the body; the operation is
    // finished so nothing waits on it for ever.
    void Dispose();

    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    long responseCode() const { return responseCode_; }
    // Empty on success; "HTTP/1.1 404 Not Found" for a protocol error; what went wrong otherwise.
    const std::string& error() const { return error_; }

    std::string GetResponseHeader(std::string_view name) const;
    const std::map<std::string, std::string>& GetResponseHeaders() const { return responseHeaders_; }
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    std::uint64_t downloadedBytes() const;
    // 0..1 by the announced length; 0 while unknown, 1 once done.
    float downloadProgress() const;

private:
    struct Flight;  // what the transport's completion may still reach

    void Complete(Result result, long code, std::string error);

    std::string url_;
    std::string method_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string requestBody_;
    std::chrono::milliseconds timeout_{0};
    std::chrono::milliseconds stallTimeout_{0};
    bool keepPartialBody_ = false;
    std::string partialBody_;
    std::size_t maxResponseBytes_;
    bool sent_ = false;
    bool disposed_ = false;

    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::map<std::string, std::string> responseHeaders_;
    std::string body_;

    std::shared_ptr<Flight> flight_;
    std::shared_ptr<WebRequestOperation> operation_;
};

std::string_view to_string(WebRequest::Result result);

}  // namespace engine
