#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Delegate.h"

namespace zantrel {

// A multicast event that any thread may subscribe to, unsubscribe from and raise.
// Each change builds a new subscriber list and swaps it in as one step, so concurrent
// changes are never lost; Invoke runs the list current when it starts, in subscription
// order, without holding anything while handlers run. Adding a handler twice runs it
// twice; removing a delegate takes out its last equal entry. An exception from a handler
// propagates to the caller of Invoke and the later handlers do not run.
template <class... Args>
class AtomicEvent {
public:
    using Handler = runtime::Delegate<void(Args...)>;
    using Function = std::function<void(Args...)>;
    using Token = std::uint64_t;
    static constexpr Token kNoToken = 0;

    AtomicEvent() : list_(std::make_shared<const List>()) {}
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    AtomicEvent& operator+=(const Handler& handler) {
        if (handler)
            Update([&](List& list) {
                list.push_back(Entry{kNoToken, handler, {}});
                return true;
            });
        return *this;
    }
    AtomicEvent& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }
    bool Remove(const Handler& handler) {
        if (!handler) return false;
        return Update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (!it->function && it->handler == handler) {
                    list.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    // A plain function; an empty one is ignored and gets kNoToken.
    Token Add(Function function) {
        if (!function) return kNoToken;
        const Token token = nextToken_.fetch_add(1) + 1;
        Update([&](List& list) {
            list.push_back(Entry{token, {}, function});
            return true;
        });
        return token;
    }
    bool Remove(Token token) {
        if (token == kNoToken) return false;
        return Update([&](List& list) {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->token == token) {
                    list.erase(it);
                    return true;
                }
            }
            return false;
        });
    }

    void Clear() {
        auto empty = std::make_shared<const List>();
        std::lock_guard lock(mutex_);
        list_.swap(empty);
    }
    std::size_t Count() const { return Snapshot()->size(); }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = Snapshot();
        for (const Entry& e : *snapshot) {
            if (e.function)
                e.function(args...);
            else
                e.handler(args...);
        }
    }

private:
    struct Entry {
        Token token = kNoToken;
        Handler handler;
        Function function;
    };
    using List = std::vector<Entry>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(mutex_);
        return list_;
    }

    // change edits a copy and says whether it changed anything. The old list is released
    // outside the lock (its handlers' captures may be large).
    template <class F>
    bool Update(F&& change) {
        std::shared_ptr<const List> old;
        {
            std::lock_guard lock(mutex_);
            auto next = std::make_shared<List>(*list_);
            if (!change(*next)) return false;
            old = std::exchange(list_, std::shared_ptr<const List>(std::move(next)));
        }
        return true;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    std::atomic<Token> nextToken_{0};
};

}  // namespace zantrel
