#pragma once

#include "NativeUserCenter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace android {

// The user-centre page of this machine's kit, emulated: opening it posts kOpenMessage, asks the
// handler for the page address, the web configuration and the token, then runs the scripted
// steps on the kit's own thread, each call with a callback id waiting for that id's answer (up to
// kAnswerSeconds), and finally posts kCloseMessage. It prints
//   [usercenter] page <url>
//   [usercenter] config accounts=<n> current=<uid|none>
//   [usercenter] <step>: onSuccess | onFailure <code> <message> | called | no answer
// The token is neither printed nor kept. Steps: config, update, bind:NAME, unbind:ID, switch:UID,
// delete:UID, logout, switch-other, deregister, close (the page closes there; without it, after the
// last step). One page at a time: an opening while one runs is refused with a warning. Thread-safe.
class LinuxUserCenterKit {
public:
    static constexpr int kAnswerSeconds = 30;

    static LinuxUserCenterKit& Instance();
    // A step the kit understands.
    static bool IsStep(const std::string& step);

    void SetSteps(std::vector<std::string> steps);
    // False when a page is open already.
    bool Open(std::shared_ptr<NativeUserCenter> handler);
    // The notifier's side.
    void Answer(const std::string& callbackId, std::string answer);
    // Waits for the open page to close (tests); true when none is open any more.
    bool WaitClosed(std::chrono::milliseconds timeout);
    // Ends a running page at once and joins its thread (tests, process end).
    void Stop();

private:
    LinuxUserCenterKit() = default;
    ~LinuxUserCenterKit();
    void Run(std::stop_token stop, std::shared_ptr<NativeUserCenter> handler, std::vector<std::string> steps);
    std::optional<std::string> Await(std::stop_token stop, const std::string& callbackId);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::string> steps_;
    std::map<std::string, std::string> answers_;
    bool open_ = false;
    std::uint64_t nextId_ = 0;
    std::jthread thread_;
};

// NativeUserCenterNotifier of this machine: hands each answer to the kit.
class LinuxUserCenterNotifier final : public NativeUserCenterNotifier {
public:
    void onSuccess(const std::string& callbackId, const std::string& data) override;
    void onFailure(const std::string& callbackId, std::int32_t code, const std::string& message) override;
};

}  // namespace android
