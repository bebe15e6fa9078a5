#include "NetworkDiagnostics.h"

#include <exception>
#include <iostream>
#include <atomic>
#include <shared_mutex>

namespace outside {
namespace {

struct HandlerList {
    std::shared_mutex lock;  // shared while raising, exclusive while changing
    std::vector<std::pair<NetworkDiagnostics::Token, NetworkDiagnostics::Handler>> handlers;
};

struct Diagnostics {
    HandlerList in;
    HandlerList out;
    std::atomic<NetworkDiagnostics::Token> lastToken{0};
};

Diagnostics& D() {
    static Diagnostics& d = *new Diagnostics;
    return d;
}

NetworkDiagnostics::Token Add(HandlerList& list, NetworkDiagnostics::Handler handler) {
    if (!handler) return 0;
    const auto token = ++D().lastToken;
    std::unique_lock lock(list.lock);
    list.handlers.emplace_back(token, std::move(handler));
    return token;
}

void Remove(HandlerList& list, NetworkDiagnostics::Token token) {
    std::unique_lock lock(list.lock);
    std::erase_if(list.handlers, [token](const auto& entry) { return entry.first == token; });
}

void Raise(HandlerList& list, const MessageInfo& info) {
    std::shared_lock lock(list.lock);
    for (const auto& [token, handler] : list.handlers) {
        try {
            handler(info);
        } catch (const std::exception& e) {
            std::cerr << "network diagnostics handler failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "network diagnostics handler failed\n";
        }
    }
}

struct Registry {
    std::mutex lock;
    std::unordered_map<std::uint16_t, std::string> names;
};

Registry& R() {
    static Registry& r = *new Registry;
    return r;
}

}  // namespace

NetworkDiagnostics::Token NetworkDiagnostics::AddInMessageHandler(Handler handler) {
    return Add(D().in, std::move(handler));
}
NetworkDiagnostics::Token NetworkDiagnostics::AddOutMessageHandler(Handler handler) {
    return Add(D().out, std::move(handler));
}
void NetworkDiagnostics::RemoveInMessageHandler(Token token) { Remove(D().in, token); }
void NetworkDiagnostics::RemoveOutMessageHandler(Token token) { Remove(D().out, token); }
void NetworkDiagnostics::OnReceive(const MessageInfo& info) { Raise(D().in, info); }
void NetworkDiagnostics::OnSend(const MessageInfo& info) { Raise(D().out, info); }

std::size_t NetworkDiagnostics::HandlerCount() {
    std::shared_lock in(D().in.lock);
    std::shared_lock out(D().out.lock);
    return D().in.handlers.size() + D().out.handlers.size();
}

std::uint16_t RemoteProcedureCalls::HashOf(std::string_view fullName) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : fullName) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
}

std::uint16_t RemoteProcedureCalls::Register(const std::string& methodName) {
    const auto hash = HashOf(methodName);
    std::lock_guard lock(R().lock);
    R().names[hash] = methodName;
    return hash;
}

std::optional<RemoteProcedureCalls::Invoker> RemoteProcedureCalls::GetInvokerForHash(std::uint16_t hash) {
    std::lock_guard lock(R().lock);
    auto found = R().names.find(hash);
    if (found == R().names.end()) return std::nullopt;
    return Invoker{found->second};
}

void RemoteProcedureCalls::ResetForTests() {
    std::lock_guard lock(R().lock);
    R().names.clear();
}

}  // namespace outside
