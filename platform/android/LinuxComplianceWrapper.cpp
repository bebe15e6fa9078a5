#include "LinuxComplianceWrapper.h"

#include "Debug.h"
#include "NativeBroadcaster.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace android {

namespace {

std::atomic<bool>& PressButtonsSetting() {
    static std::atomic<bool> press{false};
    return press;
}

using Posts = std::vector<std::pair<std::string, std::optional<std::string>>>;

void Send(Posts& posts) {
    for (auto& [name, value] : posts) NativeBroadcaster::Instance().Broadcast(name, std::move(value));
    posts.clear();
}

}  // namespace

void LinuxComplianceWrapper::SetPressButtons(bool press) { PressButtonsSetting() = press; }

LinuxComplianceWrapper::LinuxComplianceWrapper() : LinuxComplianceWrapper(Options{}) {}

LinuxComplianceWrapper::LinuxComplianceWrapper(Options options)
    : options_(options), pressButtons_(PressButtonsSetting().load()) {}

LinuxComplianceWrapper::~LinuxComplianceWrapper() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void LinuxComplianceWrapper::EnsureThread() {
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void LinuxComplianceWrapper::ShowComplianceDialog(const std::string& title, const std::string& content,
                                                  const std::string& button, const std::string& key) {
    engine::Debug::Log("[native] compliance dialog: " + title + " | " + content + " | [" + button + "]");
    if (pressButtons_) {
        engine::Debug::Log("[native] compliance dialog pressed: [" + button + "]");
        NativeBroadcaster::Instance().Broadcast(kOnOk, key);
        return;
    }
    std::lock_guard lock(mutex_);
    dialogs_.push_back({title, content, button, key});
}

std::vector<LinuxComplianceWrapper::Dialog> LinuxComplianceWrapper::OpenDialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

bool LinuxComplianceWrapper::PressButton(const std::string& key) {
    std::string button;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const Dialog& d) { return d.key == key; });
        if (it == dialogs_.end()) return false;
        button = it->button;
        dialogs_.erase(it);
    }
    engine::Debug::Log("[native] compliance dialog pressed: [" + button + "]");
    NativeBroadcaster::Instance().Broadcast(kOnOk, key);
    return true;
}

void LinuxComplianceWrapper::UpdateCountdown4Compliance(std::int32_t seconds) {
    Posts posts;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        if (seconds < 0) {
            running_ = false;
            remaining_ = 0;
        } else if (seconds == 0) {
            running_ = false;
            remaining_ = 0;
            posts.emplace_back(kTimeUp, std::nullopt);
        } else {
            running_ = true;
            remaining_ = seconds;
            EnsureThread();
        }
    }
    wake_.notify_all();
    Send(posts);
}

void LinuxComplianceWrapper::ResetWarning4Compliance() {
    std::lock_guard lock(mutex_);
    warned_.clear();
}

std::int32_t LinuxComplianceWrapper::GetCountdown4Compliance() {
    std::lock_guard lock(mutex_);
    return remaining_;
}

void LinuxComplianceWrapper::Advance(std::int32_t seconds) {
    if (!options_.manualTime || seconds <= 0) return;
    std::unique_lock lock(mutex_);
    EnsureThread();
    pendingSteps_ += seconds;
    wake_.notify_all();
    advanced_.wait(lock, [this] { return pendingSteps_ == 0; });
}

// One second has passed: under the lock; the posts go out after it.
void LinuxComplianceWrapper::Step(Posts& posts) {
    if (!running_) return;
    --remaining_;
    bool due = false;
    for (std::int32_t threshold : kWarningSeconds) {
        if (remaining_ <= threshold && !warned_[threshold]) {
            warned_[threshold] = true;
            due = true;
        }
    }
    if (remaining_ <= 0) {
        remaining_ = 0;
        running_ = false;
        posts.emplace_back(kTimeUp, std::nullopt);
    } else if (due) {
        posts.emplace_back(kTimeLeft, std::to_string(remaining_));
    }
}

void LinuxComplianceWrapper::Run(std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    std::uint64_t generation = generation_;
    auto next = Clock::now() + std::chrono::seconds(1);
    Posts posts;
    while (!stop.stop_requested()) {
        if (options_.manualTime) {
            if (!wake_.wait(lock, stop, [this] { return pendingSteps_ > 0; })) break;
            while (pendingSteps_ > 0) {
                --pendingSteps_;
                Step(posts);
            }
            // Queued with the broadcaster before Advance returns, so they keep their order.
            Send(posts);
            advanced_.notify_all();
            continue;
        }
        if (wake_.wait_until(lock, stop, next, [&] { return generation_ != generation; })) {
            // A new countdown (or a stop) starts its second from now.
            generation = generation_;
            next = Clock::now() + std::chrono::seconds(1);
            continue;
        }
        if (stop.stop_requested()) break;
        next += std::chrono::seconds(1);
        Step(posts);
        lock.unlock();
        Send(posts);
        lock.lock();
    }
}

}  // namespace android
