/*
 * Drives each WebSocket connection through a small state machine whose step and record count sit
 * in scripts_, keyed by session pointer. OnMessage reads the step under mutex_, works unlocked,
 * then locks again to store the next step, which relies on the handlers sharing one thread.
 * OnClose drops the entry. Printed lines are kept under the same mutex, so Lines can be called
 * from other threads.
 */
#include "endpoints/LiveLinkEndpoint.h"

#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "ReportDecoder.h"
#include "ReportError.h"
#include "Server.h"

namespace devserver {
namespace {

// The greeting's three texts, or none when it is not a well-formed greeting.
bool ReadGreeting(const std::string& text, std::string& protocol, std::string& id, std::string& sign) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which fails
    // is_object() just as an array or a number does.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    const auto get = [&](const char* key, std::string& out) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    return get("protocol_version", protocol) && get("live_link_id", id) && get("project_sign", sign) &&
           protocol == LiveLinkEndpoint::kProtocolVersion && !id.empty() && id == sign;
}

}  // namespace

LiveLinkEndpoint::LiveLinkEndpoint(Options options) : options_(std::move(options)) {}

std::vector<std::string> LiveLinkEndpoint::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// The sink is called with mutex_ released, so it may call Lines() without a deadlock. Callers must
// not hold mutex_ here, as it is not recursive.
void LiveLinkEndpoint::Print(std::string line) {
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    if (options_.print) options_.print(line);
}

// The handlers hold a bare this, so the object must outlive them; RegisterLiveLinkEndpoint adds
// the shared ownership that ensures it.
WebSocketEndpoint LiveLinkEndpoint::Endpoint() {
    WebSocketEndpoint endpoint;
    endpoint.onMessage = [this](const std::shared_ptr<WebSocketSession>& session, bool binary, std::string data) {
        OnMessage(session, binary, data);
    };
    endpoint.onClose = [this](const std::shared_ptr<WebSocketSession>& session, std::uint16_t status, std::string) {
        OnClose(session, status);
    };
    return endpoint;
}

void LiveLinkEndpoint::OnMessage(const std::shared_ptr<WebSocketSession>& session, bool binary,
                                 const std::string& data) {
    Step step;
    {
        std::lock_guard lock(mutex_);
        // The first message of a session creates its entry here, starting at Greeting, so no open
        // handler is needed.
        step = scripts_[session.get()].step;
    }
    switch (step) {
        case Step::Greeting: {
            std::string protocol, id, sign;
            if (binary || !ReadGreeting(data, protocol, id, sign)) {
                session->Close(1008, "not a live-link greeting");
                std::lock_guard lock(mutex_);
                scripts_[session.get()].step = Step::Closing;
                return;
            }
            Print("live link: greeting " + protocol + " " + id + " " + sign);
            {
                std::lock_guard lock(mutex_);
                scripts_[session.get()].step = Step::Streaming;
            }
            session->SendText("connect_success");
            return;
        }
        case Step::Streaming:
        case Step::Reporting: {
            if (binary) {
                try {
                    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
                    // The decoded record is dropped; the call is made for its check, which throws
                    // on bad data.
                    report::ReportDecoder::DecodeRecord(std::span<const uint8_t>(bytes, data.size()));
                } catch (const report::ReportError& e) {
                    // A close reason is at most 123 bytes.
                    session->Close(1007, std::string(e.what()).substr(0, 123));
                    std::lock_guard lock(mutex_);
                    scripts_[session.get()].step = Step::Closing;
                    return;
                }
                // A late record has still been decoded above, so a bad one closes the connection,
                // but it is not counted.
                if (step == Step::Reporting) return;  // sent before the client saw "up_report"
                std::size_t records;
                {
                    std::lock_guard lock(mutex_);
                    Script& script = scripts_[session.get()];
                    records = ++script.records;
                    // With 10 records wanted, the tenth moves the step on and triggers "up_report"
                    // below. Later records return early, so it is sent once.
                    if (records >= options_.records) script.step = Step::Reporting;
                }
                if (records >= options_.records) {
                    Print("live link: " + std::to_string(records) + " records");
                    session->SendText("up_report");
                }
                return;
            }
            // Other texts, and these two before "up_report" was sent, are ignored without closing.
            if (step == Step::Reporting && (data == "up_report_success" || data == "up_report_fail")) {
                Print("live link: " + data);
                {
                    std::lock_guard lock(mutex_);
                    scripts_[session.get()].step = Step::Closing;
                }
                session->SendText("close");
            }
            return;
        }
        case Step::Closing:
            return;
    }
}

void LiveLinkEndpoint::OnClose(const std::shared_ptr<WebSocketSession>& session, std::uint16_t status) {
    {
        std::lock_guard lock(mutex_);
        // The key is a raw address that a later session may reuse; a leftover entry would start
        // that session in an old step.
        scripts_.erase(session.get());
    }
    Print("live link: closed " + std::to_string(status));
}

void RegisterLiveLinkEndpoint(Server& server, std::shared_ptr<LiveLinkEndpoint> endpoint) {
    WebSocketEndpoint handlers = endpoint->Endpoint();
    // The handlers keep the endpoint alive with the server.
    handlers.onMessage = [endpoint, inner = handlers.onMessage](const std::shared_ptr<WebSocketSession>& session,
                                                                bool binary, std::string data) {
        inner(session, binary, std::move(data));
    };
    handlers.onClose = [endpoint, inner = handlers.onClose](const std::shared_ptr<WebSocketSession>& session,
                                                            std::uint16_t status, std::string description) {
        inner(session, status, std::move(description));
    };
    server.RouteWebSocket(LiveLinkEndpoint::kPath, std::move(handlers));
}

}  // namespace devserver
