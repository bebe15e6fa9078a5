#include "Runtime/LiveLink/PrefWSSocketClientStandard.h"

#include <stdexcept>

#include "Debug.h"

namespace zantrel::perfanalyzer {

PrefWSSocketClientStandard::~PrefWSSocketClientStandard() {
    std::unique_ptr<net::WebSocketCore> ws;
    {
        std::lock_guard lock(mutex_);
        ws = std::move(ws_);
    }
    ws.reset();  // aborts; no event runs after this
}

void PrefWSSocketClientStandard::Connect(const std::string& url, const std::string& connentMessage) {
    engine::Debug::Log("[WEB]WSSocketClientStandard Connect to: " + url);
    {
        std::lock_guard lock(mutex_);
        uri_ = url;
    }
    Open(connentMessage);
}

void PrefWSSocketClientStandard::Open(const std::string& openMessage) {
    engine::Debug::Log("WS Opening:" + openMessage);
    std::string failure;
    std::unique_ptr<net::WebSocketCore> old;  // destroyed outside the lock: its events take it
    {
        std::lock_guard lock(mutex_);
        if (ws_) {
            const net::WebSocketState state = ws_->State();
            if (state == net::WebSocketState::Connecting || state == net::WebSocketState::Open) return;
        }
        errorText_.clear();
        isInit_ = true;
        net::WebSocketEvents events;
        events.onOpen = [this, openMessage] {
            OnOpen.Invoke();
            Send(openMessage);
        };
        events.onMessage = [this](net::WebSocketMessage message) {
            if (!message.binary) OnMessage.Invoke(message.data);
        };
        events.onError = [this](std::string error) {
            {
                std::lock_guard lock(mutex_);
                errorText_ = " .Net发生错误" + error;
            }
            OnError.Invoke(error);
        };
        events.onClosed = [this](net::WebSocketClosed) {
            {
                std::lock_guard lock(mutex_);
                isInit_ = false;
            }
            OnClose.Invoke();
        };
        net::WebSocketCore::Options options;
        options.maxMessageBytes = kMaxMessageBytes;
        options.log = [](std::string_view line) { engine::Debug::LogError(line); };
        old = std::move(ws_);
        ws_ = std::make_unique<net::WebSocketCore>(std::move(events), std::move(options));
        try {
            ws_->Connect(uri_);
        } catch (const std::invalid_argument& error) {
            failure = error.what();
            isInit_ = false;
            ws_.reset();
        }
    }
    old.reset();
    if (!failure.empty()) {
        OnError.Invoke(failure);
        OnClose.Invoke();
    }
}

bool PrefWSSocketClientStandard::Send(const std::string& mess) {
    std::lock_guard lock(mutex_);
    return ws_ && ws_->SendText(mess);
}

bool PrefWSSocketClientStandard::Send(std::span<const std::uint8_t> bytes, int count) {
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size()) return false;
    std::lock_guard lock(mutex_);
    return ws_ && ws_->SendBinary(bytes.data(), static_cast<std::size_t>(count));
}

void PrefWSSocketClientStandard::Close() { Close(1000, "手动关闭"); }

void PrefWSSocketClientStandard::Close(int closeStatus, const std::string& statusDescription) {
    std::lock_guard lock(mutex_);
    if (!isInit_ || !ws_) return;
    isInit_ = false;
    ws_->Close(static_cast<std::uint16_t>(closeStatus), statusDescription + errorText_, [](std::string why) {
        if (!why.empty()) engine::Debug::LogError("[Error] PerfClose:" + why);
    });
}

}  // namespace zantrel::perfanalyzer
