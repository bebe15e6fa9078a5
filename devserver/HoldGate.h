#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace devserver {

// Where held and delayed requests wait. Tests release a path instead of racing a
// timer; Open (at shutdown) lets every waiting and later request through.
class HoldGate {
public:
    // Blocks the calling request thread until Release(path), ReleaseAll or Open.
    void Hold(const std::string& path);
    // Waits for the given time, or less when the gate opens.
    void Sleep(std::chrono::milliseconds duration);

    void Release(const std::string& path);  // every request held on path now
    void ReleaseAll();
    void Open();
    bool IsOpen() const;

    std::size_t Held(const std::string& path) const;
    // True once count requests are held on path at the same time; false after timeout.
    bool WaitForHeld(const std::string& path, std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Slot {
        std::size_t held = 0;
        unsigned long long generation = 0;  // bumped by Release
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Slot> slots_;
    bool open_ = false;
};

}  // namespace devserver
