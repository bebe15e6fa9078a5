#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace android {

// One platform thread running posted tasks in order: where the platform classes deliver the
// answers they make themselves. The thread starts on the first Post; the destructor runs
// what is still queued (so every answer is still given once) and joins it. Destroyed from one
// of its own tasks (its owner let go on this thread), it returns at once and the thread runs
// what is queued and then ends. A throwing task is logged and the next one runs.
class NativeLooper {
public:
    explicit NativeLooper(std::string name);
    ~NativeLooper();
    NativeLooper(const NativeLooper&) = delete;
    NativeLooper& operator=(const NativeLooper&) = delete;

    void Post(std::function<void()> task);
    // True on this looper's thread.
    bool IsCurrent() const;

private:
    // Shared with the thread, so that it outlives a looper destroyed on the thread itself.
    struct Queue {
        explicit Queue(std::string n) : name(std::move(n)) {}
        const std::string name;
        std::mutex mutex;
        std::condition_variable_any wake;
        std::deque<std::function<void()>> tasks;
        std::thread::id threadId;
    };

    static void Run(Queue& queue, std::stop_token stop);
    static void RunTask(const Queue& queue, std::function<void()>& task);

    std::shared_ptr<Queue> queue_;
    std::jthread thread_;  // last: joined before the queue goes
};

}  // namespace android
