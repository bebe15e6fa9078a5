#include "NativeLooper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace android {
namespace {

// What the tasks did, from whichever thread they ran on.
struct Journal {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> entries;

    void Add(std::string what) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(what));
        changed.notify_all();
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return entries.size() >= count; });
    }
};

TEST(NativeLooper, RunsTasksInOrderOnItsThreadAndWhatIsQueuedAtTheEnd) {
    auto journal = std::make_shared<Journal>();
    {
        NativeLooper looper("Ordered");
        for (int i = 0; i < 50; ++i) {
            looper.Post(
                [journal, &looper, i] { journal->Add((looper.IsCurrent() ? "on:" : "off:") + std::to_string(i)); });
        }
        EXPECT_FALSE(looper.IsCurrent());
    }  // the destructor runs whatever is still queued before it returns
    ASSERT_EQ(journal->entries.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(journal->entries[i], "on:" + std::to_string(i));
}

TEST(NativeLooper, DestroyedFromItsOwnTaskRunsTheRestAndEnds) {
    auto journal = std::make_shared<Journal>();
    auto looper = std::make_shared<std::unique_ptr<NativeLooper>>(std::make_unique<NativeLooper>("SelfOwned"));
    std::mutex gate;
    std::unique_lock hold(gate);  // keeps the first task from ending before the others are queued
    NativeLooper& raw = **looper;
    raw.Post([looper, journal, &gate] {
        std::lock_guard wait(gate);
        looper->reset();  // its owner lets go on the looper's own thread
        journal->Add("released");
    });
    raw.Post([journal] { journal->Add("after"); });
    hold.unlock();
    looper.reset();
    ASSERT_TRUE(journal->WaitFor(2));
    std::lock_guard lock(journal->mutex);
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"released", "after"}));
}

}  // namespace
}  // namespace android
