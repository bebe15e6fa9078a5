#pragma once

#include "NativeHttpManager.h"
#include "NativeLooper.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace net {
class HttpTransport;
struct HttpResponse;
}  // namespace net

namespace android {

class NativeCallbackOnce;

// NativeHttpManager over the HTTP transport. Answers come on the transport's worker thread, or
// on this manager's own looper for requests refused before sending. A hand-off that is not a
// JSON object with an absolute http(s) "url", a "method" text, a positive "timeout" and text
// "headers" is refused with kBadRequest, as is a header the transport will not send.
class LinuxHttpManager final : public NativeHttpManager {
public:
    struct Options {
        std::size_t maxResponseBytes = 8u * 1024u * 1024u;
        std::chrono::milliseconds defaultTimeout{15000};  // when "timeout" is absent
    };

    LinuxHttpManager();
    explicit LinuxHttpManager(Options options);
    // In-flight requests are answered (as connection errors) before this returns.
    ~LinuxHttpManager() override;

    void SendRequest(const std::string& requestJson, std::shared_ptr<NativeCallback> callback) override;

    // The success payload for a response, as the platform builds it.
    static std::string ReplyJson(const net::HttpResponse& response);

private:
    void Refuse(std::shared_ptr<NativeCallbackOnce> answer, std::string reason);

    const Options options_;
    NativeLooper looper_;  // declared first: outlives the transport's answers
    std::unique_ptr<net::HttpTransport> transport_;
};

}  // namespace android
