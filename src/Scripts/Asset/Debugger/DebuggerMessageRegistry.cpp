/*
 * Keeps one callback per message id and runs it on a private copy of the bytes, containing
 * whatever it throws so that the sender carries on.
 */
#include "Scripts/Asset/Debugger/DebuggerMessageRegistry.h"

#include "Debug.h"

#include <stdexcept>
#include <vector>

namespace zantrel {

void DebuggerMessageRegistry::CheckId(const runtime::Guid& messageID) {
    if (messageID.IsEmpty()) throw std::invalid_argument("messageID is empty");
}

void DebuggerMessageRegistry::Register(const runtime::Guid& messageID, Callback callback) {
    CheckId(messageID);
    // try_emplace leaves an existing entry alone, so replacing a callback takes an Unregister
    // first.
    callbacks_.try_emplace(messageID, std::move(callback));
}

void DebuggerMessageRegistry::Unregister(const runtime::Guid& messageID) {
    CheckId(messageID);
    callbacks_.erase(messageID);
}

void DebuggerMessageRegistry::Handle(const runtime::Guid& messageID, std::span<const uint8_t> data) const {
    auto it = callbacks_.find(messageID);
    // An empty callback can be registered and then holds its id, but is skipped here because
    // calling an empty std::function would throw.
    if (it == callbacks_.end() || !it->second) return;
    Callback callback = it->second;  // a copy: the callback may unregister itself
    try {
        callback(engine::MessageEventArgs{0, std::vector<uint8_t>(data.begin(), data.end())});
    } catch (const std::exception& e) {
        engine::Debug::LogError("[" + owner_ + "] " + engine::Debug::Describe(e));
    } catch (...) {
        engine::Debug::LogError("[" + owner_ + "] message callback failed");
    }
}

}  // namespace zantrel
