#include "LocalMiniGameSocket.h"

#include "WebSocketCore.h"

#include <cstdio>

namespace outside {

namespace {

// A connection that ended without a close frame reports the abnormal-closure code.
constexpr std::uint16_t kAbnormalClosure = 1006;

}  // namespace

LocalMiniGameSocket::LocalMiniGameSocket(std::string url) : url_(std::move(url)) {
    net::WebSocketEvents events;
    events.onOpen = [this] {
        Raise([](MiniGameSocketCallbacks& cb) {
            if (cb.onOpen) cb.onOpen();
        });
    };
    events.onMessage = [this](net::WebSocketMessage message) {
        Raise([&](MiniGameSocketCallbacks& cb) {
            if (cb.onMessage) cb.onMessage(MiniGameSocketMessage{message.binary, std::move(message.data)});
        });
    };
    events.onError = [this](std::string error) {
        Raise([&](MiniGameSocketCallbacks& cb) {
            if (cb.onError) cb.onError(std::move(error));
        });
    };
    events.onClosed = [this](net::WebSocketClosed closed) {
        const std::uint16_t code = closed.status != 0 ? closed.status : kAbnormalClosure;
        Raise([&](MiniGameSocketCallbacks& cb) {
            if (cb.onClose) cb.onClose(code, std::move(closed.description));
        });
    };
    core_ = std::make_unique<net::WebSocketCore>(std::move(events));
}

LocalMiniGameSocket::~LocalMiniGameSocket() { core_.reset(); }

MiniGameSocketFactory LocalMiniGameSocket::Factory() {
    return [](const std::string& url) -> std::shared_ptr<IMiniGameSocket> {
        return std::make_shared<LocalMiniGameSocket>(url);
    };
}

template <class F>
void LocalMiniGameSocket::Raise(F&& call) {
    std::lock_guard lock(callbacksMutex_);
    try {
        call(callbacks_);
    } catch (const std::exception& e) {
        // The platform swallows what a callback throws.
        std::fprintf(stderr, "[outside] mini-game socket callback threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[outside] mini-game socket callback threw\n");
    }
}

void LocalMiniGameSocket::SetCallbacks(MiniGameSocketCallbacks callbacks) {
    std::lock_guard lock(callbacksMutex_);
    callbacks_ = std::move(callbacks);
}

void LocalMiniGameSocket::Connect() { core_->Connect(url_); }

MiniGameSocketState LocalMiniGameSocket::State() const {
    switch (core_->State()) {
        case net::WebSocketState::None:
        case net::WebSocketState::Connecting:
            return MiniGameSocketState::Connecting;
        case net::WebSocketState::Open:
            return MiniGameSocketState::Open;
        case net::WebSocketState::CloseSent:
        case net::WebSocketState::CloseReceived:
            return MiniGameSocketState::Closing;
        case net::WebSocketState::Closed:
        case net::WebSocketState::Aborted:
            return MiniGameSocketState::Closed;
    }
    return MiniGameSocketState::Closed;
}

bool LocalMiniGameSocket::SendBinary(std::span<const std::uint8_t> bytes) {
    return core_->SendBinary(bytes.data(), bytes.size());
}

bool LocalMiniGameSocket::SendText(std::string_view text) { return core_->SendText(text); }

void LocalMiniGameSocket::Close(std::uint16_t code, std::string reason) {
    // Closing while the connection is still being made gives it up.
    if (core_->State() == net::WebSocketState::Connecting) {
        core_->Abort();
        return;
    }
    core_->Close(code, std::move(reason));
}

}  // namespace outside
