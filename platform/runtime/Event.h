#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace runtime {

// A multicast event with subscription tokens. Handlers run in the order they were added;
// adding the same callable twice makes it run twice. Adding or removing during Invoke is
// safe: a handler added meanwhile waits for the next Invoke, one removed before it is
// reached does not run. An exception from a handler propagates to the caller of Invoke
// (later handlers of that Invoke do not run), as with a C# event.
// Not thread-safe: use it from one thread (normally the main thread).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;
    static constexpr Token kNoToken = 0;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // An empty function is ignored, as adding null is in C#; it gets kNoToken.
    Token Add(Handler handler) {
        if (!handler) return kNoToken;
        entries_.push_back(std::make_shared<Entry>(++lastToken_, std::move(handler)));
        return lastToken_;
    }
    Token operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool operator-=(Token token) { return Remove(token); }

    void Invoke(Args... args) const {
        // The snapshot keeps handlers alive even if a handler clears or destroys this event.
        const auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (!e->removed) e->handler(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        Entry(Token t, Handler h) : token(t), handler(std::move(h)) {}
        Token token;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace runtime
