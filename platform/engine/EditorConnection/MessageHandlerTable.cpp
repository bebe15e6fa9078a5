#include "EditorConnection/MessageHandlerTable.h"

#include "Debug.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void MessageHandlerTable::CheckId(const runtime::Guid& messageId) {
    if (messageId.IsEmpty()) throw std::invalid_argument("messageID is empty");
}

MessageHandlerTable::Token MessageHandlerTable::Add(const runtime::Guid& messageId, Handler handler) {
    CheckId(messageId);
    const Token token = nextToken_++;
    handlers_[messageId].emplace_back(token, std::move(handler));
    return token;
}

void MessageHandlerTable::Remove(const runtime::Guid& messageId, Token token) {
    CheckId(messageId);
    auto it = handlers_.find(messageId);
    if (it == handlers_.end()) return;
    std::erase_if(it->second, [token](const auto& entry) { return entry.first == token; });
    if (it->second.empty()) handlers_.erase(it);
}

void MessageHandlerTable::Remove(const runtime::Guid& messageId) {
    CheckId(messageId);
    handlers_.erase(messageId);
}

size_t MessageHandlerTable::Count(const runtime::Guid& messageId) const {
    auto it = handlers_.find(messageId);
    return it == handlers_.end() ? 0 : it->second.size();
}

void MessageHandlerTable::Dispatch(const runtime::Guid& messageId, const MessageEventArgs& message,
                                   std::string_view end) {
    auto it = handlers_.find(messageId);
    if (it == handlers_.end()) return;
    std::vector<Token> tokens;
    for (const auto& entry : it->second) tokens.push_back(entry.first);
    for (Token token : tokens) {
        // Look the handler up again: an earlier handler may have removed it (or everything).
        auto list = handlers_.find(messageId);
        if (list == handlers_.end()) return;
        auto found = std::find_if(list->second.begin(), list->second.end(),
                                  [token](const auto& entry) { return entry.first == token; });
        if (found == list->second.end() || !found->second) continue;
        Handler handler = found->second;  // a copy: the handler may unregister itself
        try {
            handler(message);
        } catch (const std::exception& e) {
            Debug::LogError(fmt::format("[{}] message handler failed: {}", end, Debug::Describe(e)));
        } catch (...) {
            Debug::LogError(fmt::format("[{}] message handler failed", end));
        }
    }
}

}  // namespace engine
