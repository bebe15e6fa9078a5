#include "RequestLog.h"

#include <algorithm>

namespace devserver {

std::uint64_t RequestLog::Add(LoggedRequest request) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(request));
    added_.notify_all();
    return firstId_ + entries_.size() - 1;
}

void RequestLog::Finish(std::uint64_t id, int status, bool faulted) {
    std::lock_guard lock(mutex_);
    if (id < firstId_ || id - firstId_ >= entries_.size()) return;  // cleared meanwhile
    LoggedRequest& entry = entries_[id - firstId_];
    entry.status = status;
    entry.faulted = faulted;
}

std::vector<LoggedRequest> RequestLog::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::size_t RequestLog::CountLocked(std::string_view path) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const LoggedRequest& entry) { return entry.path == path; }));
}

std::size_t RequestLog::Count(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return CountLocked(path);
}

bool RequestLog::WaitForCount(std::string_view path, std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, timeout, [&] { return CountLocked(path) >= count; });
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    firstId_ += entries_.size();
    entries_.clear();
}

}  // namespace devserver
