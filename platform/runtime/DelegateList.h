#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Delegate.h"

namespace runtime {

template <class Signature>
class DelegateList;

// A multicast delegate: Remove takes out the last entry equal to the given delegate, as
// C#'s -= does. Invoke runs a snapshot taken when it starts (C# delegates are immutable),
// so changes made by a handler apply from the next Invoke. Not thread-safe.
template <class... Args>
class DelegateList<void(Args...)> {
public:
    using Item = Delegate<void(Args...)>;

    void Add(const Item& d) {
        if (d) items_.push_back(d);
    }
    bool Remove(const Item& d) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (*it == d) {
                items_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    DelegateList& operator+=(const Item& d) {
        Add(d);
        return *this;
    }
    DelegateList& operator-=(const Item& d) {
        Remove(d);
        return *this;
    }

    void Invoke(Args... args) const {
        const auto snapshot = items_;
        for (const auto& d : snapshot) d(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    bool Contains(const Item& d) const {
        for (const auto& i : items_)
            if (i == d) return true;
        return false;
    }
    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

}  // namespace runtime
