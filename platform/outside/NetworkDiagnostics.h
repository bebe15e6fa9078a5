#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace outside {

// A message of the networking layer. Remote commands (client to server) and remote calls
// (server to client) carry the 16-bit hash of the procedure they invoke; other messages are
// told apart by their type name.
class NetworkMessage {
public:
    virtual ~NetworkMessage() = default;
    virtual std::string TypeName() const = 0;
};

// Any other message, named by its type (e.g. "ChatMessage").
class TypedMessage final : public NetworkMessage {
public:
    explicit TypedMessage(std::string typeName) : typeName_(std::move(typeName)) {}
    std::string TypeName() const override { return typeName_; }

private:
    std::string typeName_;
};

class CommandMessage final : public NetworkMessage {
public:
    explicit CommandMessage(std::uint16_t functionHash) : functionHash(functionHash) {}
    std::string TypeName() const override { return "CommandMessage"; }
    std::uint16_t functionHash;
};

class RpcMessage final : public NetworkMessage {
public:
    explicit RpcMessage(std::uint16_t functionHash) : functionHash(functionHash) {}
    std::string TypeName() const override { return "RpcMessage"; }
    std::uint16_t functionHash;
};

struct MessageInfo {
    std::shared_ptr<const NetworkMessage> message;
    int bytes = 0;
};

// The layer's message diagnostics: every message received or sent is reported to the
// subscribers, on the thread that moved it. Subscribing, unsubscribing and raising are safe
// from any thread; a handler removed returns only after no raise still runs it.
class NetworkDiagnostics {
public:
    using Handler = std::function<void(const MessageInfo&)>;
    using Token = std::uint64_t;

    static Token AddInMessageHandler(Handler handler);
    static Token AddOutMessageHandler(Handler handler);
    static void RemoveInMessageHandler(Token token);
    static void RemoveOutMessageHandler(Token token);
    static void OnReceive(const MessageInfo& info);
    static void OnSend(const MessageInfo& info);
    static std::size_t HandlerCount();
};

// The registry of remote procedures: hash -> method name.
class RemoteProcedureCalls {
public:
    struct Invoker {
        std::string methodName;
    };
    // The hash of a procedure's full name (FNV-1a folded to 16 bits); stable across runs.
    static std::uint16_t HashOf(std::string_view fullName);
    // Registers a procedure under the hash of its full name and returns the hash. A second
    // procedure with the same hash replaces the first.
    static std::uint16_t Register(const std::string& methodName);
    static std::optional<Invoker> GetInvokerForHash(std::uint16_t hash);
    static void ResetForTests();
};

}  // namespace outside
