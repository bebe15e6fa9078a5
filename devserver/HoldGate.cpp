#include "HoldGate.h"

namespace devserver {

void HoldGate::Hold(const std::string& path) {
    std::unique_lock lock(mutex_);
    if (open_) return;
    Slot& slot = slots_[path];
    unsigned long long generation = slot.generation;
    ++slot.held;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || slots_[path].generation != generation; });
    --slots_[path].held;
    changed_.notify_all();
}

void HoldGate::Sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, duration, [&] { return open_; });
}

void HoldGate::Release(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++slots_[path].generation;
    changed_.notify_all();
}

void HoldGate::ReleaseAll() {
    std::lock_guard lock(mutex_);
    for (auto& [path, slot] : slots_) ++slot.generation;
    changed_.notify_all();
}

void HoldGate::Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

bool HoldGate::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t HoldGate::Held(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = slots_.find(path);
    return found == slots_.end() ? 0 : found->second.held;
}

bool HoldGate::WaitForHeld(const std::string& path, std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        auto found = slots_.find(path);
        return found != slots_.end() && found->second.held >= count;
    });
}

}  // namespace devserver
