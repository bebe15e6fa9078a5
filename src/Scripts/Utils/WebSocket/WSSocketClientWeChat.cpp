#include "WSSocketClientWeChat.h"

#include <stdexcept>

#include "Base64.h"
#include "Debug.h"
#include "LocalMiniGameSocket.h"
#include "Utf.h"

namespace zantrel {

WSSocketClientWeChat::WSSocketClientWeChat() : WSSocketClientWeChat(outside::LocalMiniGameSocket::Factory()) {}

WSSocketClientWeChat::WSSocketClientWeChat(outside::MiniGameSocketFactory factory) : factory_(std::move(factory)) {}

WSSocketClientWeChat::~WSSocketClientWeChat() {
    std::shared_ptr<outside::IMiniGameSocket> socket;
    {
        std::lock_guard lock(mutex_);
        socket = std::move(socket_);
    }
    // Detached outside the lock: the socket waits for a callback that may need it.
    if (socket) socket->SetCallbacks({});
}

template <class F>
void WSSocketClientWeChat::Guarded(F&& call) {
    // Nothing a game handler throws goes back into the platform's socket.
    try {
        call();
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

void WSSocketClientWeChat::Connect(const std::string& url, const std::optional<std::string>& openMessage) {
    engine::Debug::Log("[WEB]WSSocketClientWeChat Connect to: " + url);
    auto socket = factory_(url);
    if (!socket) throw std::runtime_error("no mini-game socket for " + url);
    const Sender sender = socket.get();
    outside::MiniGameSocketCallbacks callbacks;
    callbacks.onOpen = [this, sender] { HandleOpen(sender); };
    callbacks.onMessage = [this, sender](outside::MiniGameSocketMessage message) {
        HandleMessage(sender, std::move(message));
    };
    callbacks.onError = [this, sender](std::string message) { HandleError(sender, message); };
    callbacks.onClose = [this](std::uint16_t, std::string) { HandleClose(); };
    socket->SetCallbacks(std::move(callbacks));
    std::shared_ptr<outside::IMiniGameSocket> previous;
    {
        std::lock_guard lock(mutex_);
        openMsg_ = openMessage.value_or(std::string());
        previous = std::exchange(socket_, socket);
    }
    if (previous && previous != socket) previous->SetCallbacks({});
    socket->Connect();
}

std::shared_ptr<outside::IMiniGameSocket> WSSocketClientWeChat::Socket() const {
    std::lock_guard lock(mutex_);
    return socket_;
}

std::optional<outside::MiniGameSocketState> WSSocketClientWeChat::State() const {
    auto socket = Socket();
    if (!socket) return std::nullopt;
    return socket->State();
}

bool WSSocketClientWeChat::Send(std::string_view message) {
    auto socket = Socket();
    if (!socket || socket->State() != outside::MiniGameSocketState::Open) return false;
    const std::string text = runtime::IsValidUtf8(message) ? std::string(message) : runtime::SanitizeUtf8(message);
    socket->SendBinary(runtime::AsBytes(text));
    return true;
}

bool WSSocketClientWeChat::Send(std::span<const std::uint8_t> bytes, std::int32_t count) {
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size())
        throw std::out_of_range("WebSocket send: count " + std::to_string(count) + " outside the " +
                                std::to_string(bytes.size()) + " bytes given");
    auto socket = Socket();
    if (!socket || socket->State() != outside::MiniGameSocketState::Open) return false;
    socket->SendBinary(bytes.first(static_cast<std::size_t>(count)));  // the socket copies them
    return true;
}

void WSSocketClientWeChat::Close() {
    auto socket = Socket();
    if (socket && socket->State() != outside::MiniGameSocketState::Closed) socket->Close();
}

void WSSocketClientWeChat::HandleOpen(Sender) {
    engine::Debug::Log("[WEB]WSSocketClientWeChat OnOpen");
    std::string openMsg;
    {
        std::lock_guard lock(mutex_);
        openMsg = openMsg_;
    }
    // Before OnOpen, so that it is the first message even when a handler sends at once.
    if (!openMsg.empty()) Send(openMsg);
    Guarded([&] { onOpen_.Invoke(); });
}

void WSSocketClientWeChat::HandleMessage(Sender sender, outside::MiniGameSocketMessage message) {
    try {
        const std::string text =
            message.binary ? runtime::Base64::Encode(message.data) : runtime::SanitizeUtf8(message.data);
        onMessage_.Invoke(sender, text);
    } catch (const std::exception& e) {
        const WebSocketError error{e.what()};
        Guarded([&] { onError_.Invoke(sender, error); });
    } catch (...) {
        const WebSocketError error{"unknown error"};
        Guarded([&] { onError_.Invoke(sender, error); });
    }
}

void WSSocketClientWeChat::HandleError(Sender sender, const std::string& message) {
    engine::Debug::LogError("WSSocketClientWeChat OnError: " + message);
    const WebSocketError error{message};
    Guarded([&] { onError_.Invoke(sender, error); });
}

void WSSocketClientWeChat::HandleClose() {
    engine::Debug::Log("WSSocketClientWeChat OnClose");
    Guarded([&] { onClose_.Invoke(); });
}

}  // namespace zantrel
