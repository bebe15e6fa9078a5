#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WebSocketEndpoint.h"

namespace devserver {

class Server;

// The analysis server's live-link endpoint "/client" on the WebSocket port, running one script
// per connection:
//   1. the first message must be the greeting, a JSON text with "protocol_version" "0.4.5" and
//      equal "live_link_id" and "project_sign" (else close 1008);
//   2. it sends "connect_success"; every binary message must then decode as exactly one frame
//      record (else close 1007 with the reader's message);
//   3. after `records` records it sends "up_report";
//   4. on "up_report_success" or "up_report_fail" it sends "close".
// Lines go to print: "live link: greeting <protocol> <live_link_id> <project_sign>",
// "live link: <K> records", "live link: <reply>", "live link: closed <status>".
// Handlers run on the WebSocket server's thread; the rest is thread-safe.
class LiveLinkEndpoint {
public:
    static constexpr const char* kPath = "/client";
    static constexpr const char* kProtocolVersion = "0.4.5";

    struct Options {
        std::size_t records = 10;
        std::function<void(const std::string&)> print;
    };

    explicit LiveLinkEndpoint(Options options);

    WebSocketEndpoint Endpoint();
    // Every line printed so far, in order (also without a print sink).
    std::vector<std::string> Lines() const;

private:
    enum class Step { Greeting, Streaming, Reporting, Closing };
    struct Script {
        Step step = Step::Greeting;
        std::size_t records = 0;
    };

    void OnMessage(const std::shared_ptr<WebSocketSession>& session, bool binary, const std::string& data);
    void OnClose(const std::shared_ptr<WebSocketSession>& session, std::uint16_t status);
    void Print(std::string line);

    Options options_;
    mutable std::mutex mutex_;
    std::map<const WebSocketSession*, Script> scripts_;
    std::vector<std::string> lines_;
};

void RegisterLiveLinkEndpoint(Server& server, std::shared_ptr<LiveLinkEndpoint> endpoint);

}  // namespace devserver
