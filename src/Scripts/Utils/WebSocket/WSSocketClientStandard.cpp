#include "WSSocketClientStandard.h"

#include <cstring>
#include <stdexcept>

#include "Debug.h"
#include "Utf.h"
#include "WebSocketService.h"

namespace zantrel {

namespace {

constexpr std::uint16_t kNormalClosure = 1000;
// A connection that failed without a close frame: 1006 may not be sent, so the close path
// is given "internal error".
constexpr std::uint16_t kFailedClosure = 1011;
constexpr const char* kManualClose = "手动关闭";

// ASCII text, the common case, is valid UTF-8: checked eight bytes at a time before the
// full check runs.
bool IsValidText(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof(word));
        if (word & 0x8080808080808080ULL) return runtime::IsValidUtf8(text);
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) & 0x80) return runtime::IsValidUtf8(text);
    return true;
}

// Text frames carry UTF-8; anything else is read (or sent) with replacement characters.
std::string ValidText(std::string text) {
    if (IsValidText(text)) return text;
    return runtime::SanitizeUtf8(text);
}

void LogHandlerFailure() { engine::Debug::LogException(std::current_exception()); }

}  // namespace

// One connection attempt. Worker-side handlers touch the core only under the client's mutex
// and only while the connection is not dead, so a core is never used while it is destroyed.
struct WSSocketClientStandard::Connection {
    std::optional<std::string> openMessage;
    bool isInit = true;     // guarded by the client's mutex
    bool released = false;  // guarded by the client's mutex: the close path has ended
    bool dead = false;      // guarded by the client's mutex: about to be destroyed
    std::string errorText;  // the core's worker only
    IWebSocketClient::Sender sender = nullptr;
    // Last member: destroyed first, and with it every pending event of this connection.
    std::unique_ptr<net::WebSocketCore> core;
};

WSSocketClientStandard::WSSocketClientStandard() : WSSocketClientStandard(net::WebSocketService::Default()) {}

WSSocketClientStandard::WSSocketClientStandard(net::WebSocketService& service) : service_(service) {}

WSSocketClientStandard::~WSSocketClientStandard() {
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(mutex_);
        all = std::move(retired_);
        if (ws_) all.push_back(std::move(ws_));
        for (auto& connection : all) connection->dead = true;
    }
    // Each core waits for an event still running on its worker; none runs afterwards.
    for (auto& connection : all) connection->core.reset();
}

net::WebSocketEvents WSSocketClientStandard::EventsFor(Connection* connection) {
    // A raw pointer: the connection owns its core, and a destroyed core raises nothing.
    net::WebSocketEvents events;
    events.onOpen = [this, connection] { HandleOpen(*connection); };
    events.onMessage = [this, connection](net::WebSocketMessage message) {
        HandleMessage(*connection, std::move(message));
    };
    events.onError = [this, connection](std::string why) { HandleError(*connection, why); };
    events.onClosed = [this, connection](net::WebSocketClosed closed) { HandleClosed(*connection, closed); };
    return events;
}

void WSSocketClientStandard::Connect(const std::string& url, const std::optional<std::string>& openMessage) {
    engine::Debug::Log("[WEB]WSSocketClientStandard Connect to: " + url);
    std::vector<std::shared_ptr<Connection>> finished;
    {
        // The new connection is in place before its worker starts, so a second Connect sees
        // it connecting and a Close right after this call finds it.
        std::lock_guard lock(mutex_);
        uri_ = url;
        if (ws_) {
            const net::WebSocketState state = ws_->core->State();
            if (state == net::WebSocketState::Connecting || state == net::WebSocketState::Open) return;
        }
        engine::Debug::Log("WS Opening:" + openMessage.value_or(std::string()));
        auto connection = std::make_shared<Connection>();
        connection->openMessage = openMessage;
        net::WebSocketCore::Options options;
        options.log = [](std::string_view line) { engine::Debug::LogError(line); };
        connection->core =
            std::make_unique<net::WebSocketCore>(EventsFor(connection.get()), std::move(options), service_);
        connection->sender = connection->core.get();
        connection->core->Connect(url);  // throws on a bad URL, with nothing changed yet

        for (auto it = retired_.begin(); it != retired_.end();) {
            if ((*it)->released) {
                (*it)->dead = true;
                finished.push_back(std::move(*it));
                it = retired_.erase(it);
            } else {
                ++it;
            }
        }
        if (ws_) retired_.push_back(std::move(ws_));
        ws_ = std::move(connection);
    }
    // Destroyed outside the lock: a core may wait for its own event, which may need the lock.
    finished.clear();
}

bool WSSocketClientStandard::Send(std::string_view message) {
    auto connection = Current();
    if (!connection) return false;
    // Valid text goes straight to the core, which makes the one copy.
    if (IsValidText(message)) return connection->core->SendText(message);
    return connection->core->SendText(runtime::SanitizeUtf8(message));
}

bool WSSocketClientStandard::Send(std::span<const std::uint8_t> bytes, std::int32_t count) {
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size())
        throw std::out_of_range("WebSocket send: count " + std::to_string(count) + " outside the " +
                                std::to_string(bytes.size()) + " bytes given");
    auto connection = Current();
    if (!connection) return false;
    return connection->core->SendBinary(bytes.data(), static_cast<std::size_t>(count));
}

void WSSocketClientStandard::Close() { Close(kNormalClosure, kManualClose); }

void WSSocketClientStandard::Close(std::uint16_t closeStatus, std::string statusDescription) {
    if (auto connection = Current()) StartClose(*connection, closeStatus, std::move(statusDescription));
}

void WSSocketClientStandard::StartClose(Connection& connection, std::uint16_t status, std::string description) {
    // The test-and-clear under the lock lets the game's Close and the connection's own end
    // race without both starting the close path. The core's calls return at once and its
    // completion never runs inside them, so they are safe under the lock.
    std::lock_guard lock(mutex_);
    if (connection.dead || !connection.isInit) return;
    connection.isInit = false;
    // A connection still being made has nothing to shake hands with: it is given up.
    const bool wasConnecting = connection.core->State() == net::WebSocketState::Connecting;
    Connection* raw = &connection;
    connection.core->Close(status, std::move(description),
                           [this, raw, wasConnecting](std::string why) { FinishClose(*raw, why, wasConnecting); });
}

void WSSocketClientStandard::FinishClose(Connection& connection, const std::string& why, bool wasConnecting) {
    {
        std::lock_guard lock(mutex_);
        if (connection.dead) return;
        if (!why.empty() && !wasConnecting) engine::Debug::LogError("[Error] PerfClose:" + why);
        connection.core->Abort();
        connection.released = true;
        if (ws_.get() == &connection) retired_.push_back(std::move(ws_));
    }
    // Last step: a handler may reconnect, which may destroy this connection.
    try {
        onClose_.Invoke();
    } catch (...) {
        LogHandlerFailure();
    }
}

void WSSocketClientStandard::HandleOpen(Connection& connection) {
    {
        // Queued before OnOpen is raised, so it is the connection's first message even when
        // another thread sends as soon as it sees OnOpen.
        std::lock_guard lock(mutex_);
        if (connection.dead) return;
        if (connection.openMessage) connection.core->SendText(ValidText(*connection.openMessage));
    }
    // A throwing handler fails the connection (the core reports it through onError).
    onOpen_.Invoke();
}

void WSSocketClientStandard::HandleMessage(Connection& connection, net::WebSocketMessage message) {
    if (message.binary) return;
    // The stream fails a text message that is not UTF-8 (close 1007) before it becomes one, so
    // the text is handed on as it came.
    onMessage_.Invoke(connection.sender, message.data);
}

void WSSocketClientStandard::HandleError(Connection& connection, const std::string& why) {
    connection.errorText = std::string(kErrorPrefix) + why;
    const WebSocketError error{connection.errorText};
    try {
        onError_.Invoke(connection.sender, error);
    } catch (...) {
        LogHandlerFailure();
    }
}

void WSSocketClientStandard::HandleClosed(Connection& connection, const net::WebSocketClosed& closed) {
    std::uint16_t status = closed.status;
    if (status == 0) status = connection.errorText.empty() ? kNormalClosure : kFailedClosure;
    StartClose(connection, status, closed.description + connection.errorText);
}

std::shared_ptr<WSSocketClientStandard::Connection> WSSocketClientStandard::Current() const {
    std::lock_guard lock(mutex_);
    return ws_;
}

std::optional<net::WebSocketState> WSSocketClientStandard::State() const {
    auto connection = Current();
    if (!connection) return std::nullopt;
    return connection->core->State();
}

std::string WSSocketClientStandard::uri() const {
    std::lock_guard lock(mutex_);
    return uri_;
}

bool WSSocketClientStandard::isInit() const {
    std::lock_guard lock(mutex_);
    return ws_ && ws_->isInit;
}

}  // namespace zantrel
