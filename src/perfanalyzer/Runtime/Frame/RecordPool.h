#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace zantrel::perfanalyzer {

// A guarded stack of reusable records: taken on the main thread, given back by the logic
// step. Get returns a default record when the stack is empty. Thread-safe.
template <class T>
class RecordPool {
public:
    T Get() {
        std::lock_guard lock(mutex_);
        if (stack_.empty()) return T{};
        T value = std::move(stack_.back());
        stack_.pop_back();
        return value;
    }
    bool TryGet(T& out) {
        std::lock_guard lock(mutex_);
        if (stack_.empty()) return false;
        out = std::move(stack_.back());
        stack_.pop_back();
        return true;
    }
    void Recycle(T value) {
        std::lock_guard lock(mutex_);
        stack_.push_back(std::move(value));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        stack_.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return stack_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> stack_;
};

}  // namespace zantrel::perfanalyzer
