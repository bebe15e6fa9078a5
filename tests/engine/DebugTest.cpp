#include <mutex>
#include <thread>

#include "EngineFixture.h"
#include "NetLog.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class DebugTest : public EngineTest {};
}  // namespace

TEST_F(DebugTest, LinesFromManyThreadsReachSinksWholeAndEventsOnTheirThreads) {
    constexpr int kThreads = 6;
    constexpr int kLines = 500;
    std::atomic<int> threaded{0};
    int onMain = 0;
    Application::logMessageReceivedThreaded().Add([&](const std::string&, const std::string&, LogType) { ++threaded; });
    Application::logMessageReceived().Add([&](const std::string&, const std::string&, LogType) {
        EXPECT_TRUE(MainThread::IsMainThread());
        ++onMain;
    });
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) Debug::LogWarningFormat("worker {} line {}", t, i);
            });
        }
    }
    auto lines = logs.entries();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.message.c_str(), "worker %d line %d", &t, &i), 2) << line.message;
        EXPECT_EQ(line.type, LogType::Warning);
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++);  // per-thread order kept
    }
    EXPECT_EQ(threaded.load(), kThreads * kLines);
    EXPECT_EQ(onMain, 0);  // posted to the main thread
    player->RunFrame();
    EXPECT_EQ(onMain, kThreads * kLines);
}

TEST_F(DebugTest, RemovedSinkGetsNothingMore) {
    std::vector<std::string> got;
    auto token =
        Debug::AddSink([&](const LogEntry& e) { got.push_back(std::string(to_string(e.type)) + " " + e.message); });
    Debug::Log("one");
    Debug::LogError("two");
    Debug::LogException(std::runtime_error("three"));
    Debug::RemoveSink(token);
    Debug::Log("four");
    EXPECT_EQ(got, (std::vector<std::string>{"Log one", "Error two", "Exception std::runtime_error: three"}));
    EXPECT_EQ(logs.size(), 4u);
}

TEST_F(DebugTest, LoggingInsideASinkIsDroppedNotRecursive) {
    auto token = Debug::AddSink([](const LogEntry&) { Debug::Log("from sink"); });
    Debug::Log("outer");
    Debug::RemoveSink(token);
    EXPECT_EQ(logs.messages(), (std::vector<std::string>{"outer"}));
}

TEST_F(DebugTest, SwitchedOffLoggerDropsLines) {
    Debug::SetLogEnabled(false);
    Debug::LogError("hidden");
    Debug::SetLogEnabled(true);
    EXPECT_EQ(logs.size(), 0u);
}

TEST_F(DebugTest, TheNetworkLayersOwnFaultLinesAreErrorsOfTheLog) {
    std::vector<std::string> got;
    auto token =
        Debug::AddSink([&](const LogEntry& e) { got.push_back(std::string(to_string(e.type)) + " " + e.message); });
    std::thread([] { net::Log("WebSocket worker: boom"); }).join();
    Debug::RemoveSink(token);
    EXPECT_EQ(got, (std::vector<std::string>{"Error [net] WebSocket worker: boom"}));
}
