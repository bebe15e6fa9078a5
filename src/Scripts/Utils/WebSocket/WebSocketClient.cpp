#include "WebSocketClient.h"

#include "WSSocketClientStandard.h"

namespace zantrel {

WebSocketClient::WebSocketClient() : WebSocketClient(Create()) {}

WebSocketClient::WebSocketClient(std::unique_ptr<IWebSocketClient> innerClient) : innerClient_(std::move(innerClient)) {
    innerClient_->OnOpen().Add([this] { onOpen_.Invoke(); });
    innerClient_->OnMessage().Add(
        [this](IWebSocketClient::Sender sender, const std::string& message) { onMessage_.Invoke(sender, message); });
    innerClient_->OnError().Add(
        [this](IWebSocketClient::Sender sender, const WebSocketError& error) { onError_.Invoke(sender, error); });
    innerClient_->OnClose().Add([this] { onClose_.Invoke(); });
}

// The inner client goes first: its workers may be raising into this facade's events.
WebSocketClient::~WebSocketClient() { innerClient_.reset(); }

std::unique_ptr<IWebSocketClient> WebSocketClient::Create() { return std::make_unique<WSSocketClientStandard>(); }

void WebSocketClient::Connect(const std::string& url, const std::optional<std::string>& openMessage) {
    innerClient_->Connect(url, openMessage);
}

bool WebSocketClient::Send(std::string_view message) { return innerClient_->Send(message); }

bool WebSocketClient::Send(std::span<const std::uint8_t> bytes, std::int32_t count) {
    return innerClient_->Send(bytes, count);
}

void WebSocketClient::Close() { innerClient_->Close(); }

}  // namespace zantrel
