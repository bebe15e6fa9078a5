/*
 * Tests the play-time countdown and the compliance dialogs through the messages they broadcast.
 * The wrapper under test hands its messages to a process-wide broadcaster, which delivers them on
 * its own thread to a recording listener. Before reading the record, a test sends a marker and
 * waits for it, so everything broadcast earlier has arrived. Most countdown tests move time by
 * hand, so thousands of seconds pass at once, and the last one uses the real clock.
 */
#include "LinuxComplianceWrapper.h"
#include "LogCapture.h"
#include "NativeBroadcaster.h"
#include "NativeNotificationListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace android {
namespace {

// Records the broadcasts; the test waits for a count of them (they arrive on the broadcaster's thread).
class RecordingListener final : public NativeNotificationListener {
public:
    void Post(const std::string& identifier) override { Add(identifier); }
    // Name and value become one line, such as "SDK.Compliance.TimeLeft 300", which is the form the
    // tests compare.
    void Post(const std::string& identifier, const std::string& rawValue) override { Add(identifier + " " + rawValue); }
    // Waits until `count` posts named `name` have arrived.
    std::vector<std::string> WaitFor(const std::string& name, std::size_t count) {
        std::unique_lock lock(mutex_);
        // The condition looks at what is already recorded, so a post that came before the wait is
        // not missed. After 10 s the wait gives up and returns what there is, so a lost message
        // fails a test instead of hanging it.
        wake_.wait_for(lock, std::chrono::seconds(10), [&] {
            return static_cast<std::size_t>(std::count(posts_.begin(), posts_.end(), name)) >= count;
        });
        // A copy made while the lock is held, so later posts cannot change it under the test.
        return posts_;
    }

private:
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        posts_.push_back(std::move(line));
        wake_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> posts_;
};

class ComplianceWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { NativeBroadcaster::Instance().SetListener(listener); }
    void TearDown() override {
        // The broadcaster and this setting are shared by the whole process, so both are put back
        // for the next test.
        LinuxComplianceWrapper::SetPressButtons(false);
        NativeBroadcaster::Instance().SetListener(nullptr);
    }
    // Everything broadcast so far, after a marker that follows it on the broadcaster's queue.
    std::vector<std::string> Posts() {
        NativeBroadcaster::Instance().Broadcast("marker");
        // Earlier markers stay in the record, so the third call has to wait for three of them.
        // Waiting for one would return at once with an incomplete list.
        auto posts = listener->WaitFor("marker", ++markers);
        // Removes the markers from the copy only; the record keeps them for the next count.
        std::erase(posts, "marker");
        return posts;
    }
    engine::LogCapture log_;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::size_t markers = 0;
};

TEST_F(ComplianceWrapperTest, CountdownWarnsOnceAtEachThresholdAndEndsWithTimeUp) {
    struct Case {
        std::int32_t start;
        std::int32_t advance;
        std::vector<std::string> posts;
        std::int32_t left;
    } cases[] = {
        {3600, 3299, {}, 301},
        {3600, 3300, {"SDK.Compliance.TimeLeft 300"}, 300},
        {3600, 3600, {"SDK.Compliance.TimeLeft 300", "SDK.Compliance.TimeLeft 60", "SDK.Compliance.TimeUp"}, 0},
        // Set below a threshold: the first second warns with what is left.
        {200, 1, {"SDK.Compliance.TimeLeft 199"}, 199},
        {50, 60, {"SDK.Compliance.TimeLeft 49", "SDK.Compliance.TimeUp"}, 0},
        {0, 5, {"SDK.Compliance.TimeUp"}, 0},
    };
    for (const auto& c : cases) {
        LinuxComplianceWrapper wrapper({.manualTime = true});
        // The record runs on across the cases, so the posts made before this case are counted here
        // and cut off below.
        const std::size_t before = Posts().size();
        wrapper.UpdateCountdown4Compliance(c.start);
        wrapper.Advance(c.advance);
        auto posts = Posts();
        posts.erase(posts.begin(), posts.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(posts, c.posts) << c.start << " + " << c.advance;
        EXPECT_EQ(wrapper.GetCountdown4Compliance(), c.left) << c.start << " + " << c.advance;
    }
}

TEST_F(ComplianceWrapperTest, NewCountdownKeepsGivenWarningsUntilResetAndMinusOneStops) {
    LinuxComplianceWrapper wrapper({.manualTime = true});
    wrapper.UpdateCountdown4Compliance(301);
    wrapper.Advance(1);
    ASSERT_EQ(Posts(), (std::vector<std::string>{"SDK.Compliance.TimeLeft 300"}));
    // The status query sets the countdown anew: the 300 s warning is not given twice.
    wrapper.UpdateCountdown4Compliance(290);
    // 289 s are left, below 300, yet the count stays at 1.
    wrapper.Advance(1);
    EXPECT_EQ(Posts().size(), 1u);
    wrapper.ResetWarning4Compliance();
    wrapper.UpdateCountdown4Compliance(290);
    wrapper.Advance(1);
    EXPECT_EQ(Posts().back(), "SDK.Compliance.TimeLeft 289");
    // Stops the countdown. The 400 s that follow would otherwise pass both 60 and 0, but nothing
    // more is sent and the time left reads 0, not -1.
    wrapper.UpdateCountdown4Compliance(-1);
    wrapper.Advance(400);
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(wrapper.GetCountdown4Compliance(), 0);
}

TEST_F(ComplianceWrapperTest, DialogIsPrintedAndItsButtonPostsItsKeyOnce) {
    LinuxComplianceWrapper wrapper({.manualTime = true});
    wrapper.ShowComplianceDialog("健康系统提示", "内容", "我知道了", "key-1");
    wrapper.ShowComplianceDialog("健康系统提示", "内容二", "退出游戏", "key-2");
    EXPECT_TRUE(log_.Contains("[native] compliance dialog: 健康系统提示 | 内容 | [我知道了]"));
    ASSERT_EQ(wrapper.OpenDialogs().size(), 2u);
    // The dialog shown last is answered first: dialogs are found by key, and the other one stays
    // open. A second press finds no dialog and posts nothing.
    EXPECT_TRUE(wrapper.PressButton("key-2"));
    EXPECT_FALSE(wrapper.PressButton("key-2"));
    EXPECT_EQ(Posts(), (std::vector<std::string>{"SDK.Compliance.OnOk key-2"}));
    ASSERT_EQ(wrapper.OpenDialogs().size(), 1u);
    EXPECT_EQ(wrapper.OpenDialogs()[0].key, "key-1");

    LinuxComplianceWrapper::SetPressButtons(true);
    LinuxComplianceWrapper pressing({.manualTime = true});
    // With the setting on, the dialog is answered as soon as it is shown, so it posts its key
    // without a call to PressButton.
    pressing.ShowComplianceDialog("t", "c", "b", "key-3");
    EXPECT_TRUE(pressing.OpenDialogs().empty());
    EXPECT_EQ(Posts().back(), "SDK.Compliance.OnOk key-3");
}

TEST_F(ComplianceWrapperTest, RealTimeCountdownIsReadWhileItRunsAndStopsWithTheWrapper) {
    // The real clock: only what holds whatever the machine's speed.
    LinuxComplianceWrapper wrapper;
    // Long enough that a slow machine stays well above the lower bound. The wrapper is then
    // destroyed with most of the hour left, so ending it cannot depend on the countdown running
    // out.
    wrapper.UpdateCountdown4Compliance(3600);
    const auto left = wrapper.GetCountdown4Compliance();
    EXPECT_LE(left, 3600);
    EXPECT_GT(left, 3500);
}

}  // namespace
}  // namespace android
