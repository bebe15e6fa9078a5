#include "LinuxUserCenterKit.h"

#include "Debug.h"
#include "Json.h"
#include "NativeBroadcaster.h"

#include <chrono>

namespace android {

namespace {

void Say(const std::string& line) { engine::Debug::Log("[usercenter] " + line); }

// "config accounts=<n> current=<uid|none>" from the page's configuration text.
void SayConfig(const std::string& text) {
    runtime::Json config = runtime::Json::parse(text, nullptr, false);
    if (!config.is_object()) {
        Say("config unreadable");
        return;
    }
    const auto accounts = config.find("accounts");
    const std::size_t count = accounts != config.end() && accounts->is_array() ? accounts->size() : 0;
    std::string current = "none";
    if (const auto role = config.find("gameRoleId"); role != config.end() && role->is_string())
        current = role->get<std::string>();
    Say("config accounts=" + std::to_string(count) + " current=" + current);
}

// The part after "name:" of a step, when the step has that name.
std::optional<std::string> Argument(const std::string& step, const char* name) {
    const std::string prefix = std::string(name) + ":";
    if (step.rfind(prefix, 0) != 0 || step.size() == prefix.size()) return std::nullopt;
    return step.substr(prefix.size());
}

}  // namespace

LinuxUserCenterKit& LinuxUserCenterKit::Instance() {
    // The broadcaster first, so that it outlives the kit's thread.
    NativeBroadcaster::Instance();
    static LinuxUserCenterKit kit;
    return kit;
}

LinuxUserCenterKit::~LinuxUserCenterKit() { Stop(); }

bool LinuxUserCenterKit::IsStep(const std::string& step) {
    if (step == "config" || step == "update" || step == "logout" || step == "switch-other" || step == "deregister" ||
        step == "close")
        return true;
    for (const char* name : {"bind", "unbind", "switch", "delete"})
        if (Argument(step, name)) return true;
    return false;
}

void LinuxUserCenterKit::SetSteps(std::vector<std::string> steps) {
    std::lock_guard lock(mutex_);
    steps_ = std::move(steps);
}

bool LinuxUserCenterKit::Open(std::shared_ptr<NativeUserCenter> handler) {
    std::unique_lock lock(mutex_);
    if (open_) {
        lock.unlock();
        engine::Debug::LogWarning("[usercenter] the page is open already");
        return false;
    }
    open_ = true;
    answers_.clear();
    auto steps = steps_;
    if (thread_.joinable()) thread_.join();  // the last page's thread, which has ended
    thread_ = std::jthread([this, handler = std::move(handler), steps = std::move(steps)](std::stop_token stop) {
        Run(stop, handler, steps);
    });
    return true;
}

void LinuxUserCenterKit::Answer(const std::string& callbackId, std::string answer) {
    {
        std::lock_guard lock(mutex_);
        answers_[callbackId] = std::move(answer);
    }
    wake_.notify_all();
}

std::optional<std::string> LinuxUserCenterKit::Await(std::stop_token stop, const std::string& callbackId) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop, std::chrono::seconds(kAnswerSeconds), [&] { return answers_.count(callbackId) > 0; });
    auto it = answers_.find(callbackId);
    if (it == answers_.end()) return std::nullopt;
    auto answer = std::move(it->second);
    answers_.erase(it);
    return answer;
}

bool LinuxUserCenterKit::WaitClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return !open_; });
}

void LinuxUserCenterKit::Stop() {
    std::jthread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
    }
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

void LinuxUserCenterKit::Run(std::stop_token stop, std::shared_ptr<NativeUserCenter> handler,
                             std::vector<std::string> steps) {
    auto& broadcaster = NativeBroadcaster::Instance();
    broadcaster.Broadcast(NativeUserCenterNotifier::kOpenMessage);
    // The page's own calls go out after the open message has been handed on.
    broadcaster.Flush();
    try {
        Say("page " + handler->GetUrl());
        SayConfig(handler->GetWebConfig());
        // The page asks for the token as the real one does; this one neither prints nor keeps it.
        (void)handler->GetCurrentTokenValue();
        for (const auto& step : steps) {
            if (stop.stop_requested() || step == "close") break;
            std::optional<std::string> callbackId;
            auto withAnswer = [&] {
                std::lock_guard lock(mutex_);
                callbackId = "usercenter-" + std::to_string(++nextId_);
                return *callbackId;
            };
            if (step == "config") {
                SayConfig(handler->GetWebConfig());
                continue;
            }
            if (step == "update")
                handler->UpdateUserProfile(withAnswer());
            else if (auto name = Argument(step, "bind"))
                handler->BindProviderAccount(withAnswer(), *name);
            else if (auto id = Argument(step, "unbind"))
                handler->UnBind(withAnswer(), *id);
            else if (auto uid = Argument(step, "switch"))
                handler->SwitchAccount(withAnswer(), *uid);
            else if (auto record = Argument(step, "delete"))
                handler->DeleteLoginRecord(*record);
            else if (step == "logout")
                handler->Logout();
            else if (step == "switch-other")
                handler->SwitchOtherAccount();
            else if (step == "deregister")
                handler->AccountDidDeregister();
            else {
                Say(step + ": unknown step");
                continue;
            }
            if (!callbackId) {
                Say(step + ": called");
                continue;
            }
            auto answer = Await(stop, *callbackId);
            Say(step + ": " + (answer ? *answer : std::string("no answer")));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[usercenter] handler failed - ") + e.what());
    }
    broadcaster.Broadcast(NativeUserCenterNotifier::kCloseMessage);
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    wake_.notify_all();
}

void LinuxUserCenterNotifier::onSuccess(const std::string& callbackId, const std::string&) {
    LinuxUserCenterKit::Instance().Answer(callbackId, "onSuccess");
}

void LinuxUserCenterNotifier::onFailure(const std::string& callbackId, std::int32_t code, const std::string& message) {
    LinuxUserCenterKit::Instance().Answer(callbackId, "onFailure " + std::to_string(code) + " " + message);
}

}  // namespace android
