/*
 * Sends requests through LinuxHttpManager that are bound to fail and checks the code and message
 * handed to the callback, that it is answered once, and that the answer comes on another thread.
 * The failures come from a local server that holds its answer, a loopback port nobody listens on
 * and a url without a host. RecordingCallback passes the first answer to the waiting test and
 * counts any that follow.
 */
#include "LinuxHttpManager.h"
#include "LogCapture.h"
#include "NativeCallback.h"
#include "Server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>

namespace android {
namespace {

// Records the one answer and the thread it came on.
class RecordingCallback final : public NativeCallback {
public:
    struct Answer {
        bool success = false;
        std::string json;
        std::int32_t code = 0;
        std::string message;
        std::thread::id thread;
    };
    void InvokeSuccessHandler(const std::string& json) override {
        Record({true, json, 0, {}, std::this_thread::get_id()});
    }
    void InvokeFailureHandler(std::int32_t code, const std::string& message) override {
        Record({false, {}, code, message, std::this_thread::get_id()});
    }
    // Call this once per callback: a promise gives out its future a single time and a second
    // get_future throws.
    Answer Wait() {
        auto future = answered_.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return future.get();
    }
    int Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    // Just the first answer goes into the promise, since a second set_value would throw. Later
    // ones are still counted, so Count() can show a double answer.
    void Record(Answer answer) {
        std::lock_guard lock(mutex_);
        if (count_++ == 0) answered_.set_value(std::move(answer));
    }
    std::mutex mutex_;
    int count_ = 0;
    std::promise<Answer> answered_;
};

// A port that refuses: bound on loopback but never listening.
class RefusingPort {
public:
    // The address is zeroed, so bind is asked for port 0 and the system picks a free one, which
    // getsockname then reads back. Keeping the socket open reserves the port; without listen,
    // connections to it are refused.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing gives the port up, so the object must outlive the requests aimed at it.
    ~RefusingPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

std::string HandOff(const std::string& url, double timeout) {
    return nlohmann::json{{"url", url}, {"method", "GET"}, {"timeout", timeout}, {"headers", nlohmann::json::object()}}
        .dump();
}

TEST(NativeHttpManagerTest, TimeoutAndRefusedPortGiveTheCoreCodesOnceOnAPlatformThread) {
    engine::LogCapture quiet;
    devserver::Server server;
    server.Route("GET", "/slow", [](const devserver::Request&) { return devserver::Response::Text("late"); });
    // The server keeps the answer back until Release, so the 0.2 time-out decides the outcome and
    // not the speed of the machine.
    server.SetFault("/slow", devserver::Fault{.hold = true});
    server.Start();
    RefusingPort refusing;

    struct Case {
        const char* name;
        std::string url;
        double timeout;
        std::int32_t code;
        std::string message;
    };
    const Case cases[] = {
        {"server holds the answer past the time-out", server.Url("/slow"), 0.2, NativeHttpManager::kTimeout,
         "Request timeout"},
        {"nobody listens on the port", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x", 5.0,
         NativeHttpManager::kConnectionError, "Connection error"},
        {"a relative url is refused before sending", "/v2/app/init_info", 5.0, NativeHttpManager::kBadRequest,
         "Bad request: url is not absolute http(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto callback = std::make_shared<RecordingCallback>();
        {
            // The manager is destroyed at the end of this block, before Count() is read, so a
            // second answer given during its shutdown would be counted as well.
            LinuxHttpManager manager;
            manager.SendRequest(HandOff(c.url, c.timeout), callback);
            const auto answer = callback->Wait();
            EXPECT_FALSE(answer.success) << answer.json;
            EXPECT_EQ(answer.code, c.code);
            EXPECT_EQ(answer.message, c.message);
            // The answer must not come on the thread that called SendRequest.
            EXPECT_NE(answer.thread, std::this_thread::get_id());
        }
        EXPECT_EQ(callback->Count(), 1);
    }
    // Lets the held request go before the server is destroyed at the end of the test.
    server.Release("/slow");
}

}  // namespace
}  // namespace android
