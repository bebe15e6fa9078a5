#include "NativeLooper.h"

#include "Debug.h"

namespace android {

NativeLooper::NativeLooper(std::string name) : queue_(std::make_shared<Queue>(std::move(name))) {}

NativeLooper::~NativeLooper() {
    if (thread_.joinable()) {
        thread_.request_stop();
        if (thread_.get_id() == std::this_thread::get_id()) {
            // A task of this looper let go of it: the thread cannot join itself. It runs what is
            // queued once the current task returns, then ends, holding the queue until then.
            thread_.detach();
            return;
        }
        thread_.join();
    }
    // Posted after the thread ended (or with no thread ever started): answer here.
    std::deque<std::function<void()>> rest;
    {
        std::lock_guard lock(queue_->mutex);
        rest.swap(queue_->tasks);
    }
    for (auto& task : rest) RunTask(*queue_, task);
}

void NativeLooper::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
    if (!thread_.joinable()) {
        thread_ = std::jthread([queue = queue_](std::stop_token stop) { Run(*queue, stop); });
        queue_->threadId = thread_.get_id();
    }
    queue_->wake.notify_one();
}

bool NativeLooper::IsCurrent() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->threadId == std::this_thread::get_id();
}

void NativeLooper::RunTask(const Queue& queue, std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        engine::Debug::LogError(queue.name + ": task failed - " + e.what());
    } catch (...) {
        engine::Debug::LogError(queue.name + ": task failed");
    }
}

void NativeLooper::Run(Queue& queue, std::stop_token stop) {
    for (;;) {
        std::deque<std::function<void()>> batch;
        {
            std::unique_lock lock(queue.mutex);
            queue.wake.wait(lock, stop, [&queue] { return !queue.tasks.empty(); });
            if (queue.tasks.empty()) return;  // stop requested with nothing left
            batch.swap(queue.tasks);
        }
        for (auto& task : batch) RunTask(queue, task);
    }
}

}  // namespace android
