// The frame-driven timer service on a manual clock.
#include <vector>

#include "GameObject.h"
#include "InputFixture.h"
#include "Time.h"
#include "Timers/TimerService.h"

namespace inputtest {
namespace {

using engine::TimerService;

TEST_F(InputTest, RepeatingTimerTicksOncePerIntervalOfRealTime) {
    std::vector<double> at;
    auto t = TimerService::Register(1.0, [&] { at.push_back(engine::Time::unscaledTimeAsDouble()); });
    for (int i = 0; i < 10; ++i) player->Advance(0.25);
    EXPECT_EQ(at, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(t->ticks(), 2);
    EXPECT_DOUBLE_EQ(t->elapsed(), 0.5);
}

TEST_F(InputTest, PausedTimeDoesNotCountAndResumeCarriesOn) {
    int ticks = 0;
    auto t = TimerService::Register(1.0, [&] { ++ticks; });
    player->Advance(0.6);
    t->Pause();
    EXPECT_TRUE(t->isPaused());
    player->Advance(5.0);
    EXPECT_EQ(ticks, 0);
    EXPECT_DOUBLE_EQ(t->elapsed(), 0.6);
    t->Resume();
    player->Advance(0.3);
    EXPECT_EQ(ticks, 0);
    player->Advance(0.1);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(t->remaining(), 1.0, 1e-9);
}

TEST_F(InputTest, RegisteredPausedTheTimerStartsCountingAtResume) {
    int ticks = 0;
    auto t = TimerService::Register(1.0, [&] { ++ticks; });
    t->Pause();
    player->Advance(10.0);
    t->Resume();
    player->Advance(0.5);
    player->Advance(0.5);
    EXPECT_EQ(ticks, 1);
}

TEST_F(InputTest, ALongFrameGivesOneTickAndTheNextIntervalStartsThere) {
    int ticks = 0;
    TimerService::Register(1.0, [&] { ++ticks; });
    player->Advance(30.0);
    EXPECT_EQ(ticks, 1);
    player->Advance(0.9);
    EXPECT_EQ(ticks, 1);
    player->Advance(0.1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(InputTest, RealTimeTimersIgnoreTimeScaleAndGameTimersFollowIt) {
    int real = 0, game = 0;
    TimerService::Register(
        1.0, [&] { ++real; }, true, true);
    TimerService::Register(
        1.0, [&] { ++game; }, true, false);
    engine::Time::setTimeScale(0.0f);
    for (int i = 0; i < 8; ++i) player->Advance(0.25);
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(real, 2);
    EXPECT_EQ(game, 0);
}

TEST_F(InputTest, CancelStopsForGoodAndOneShotsFinish) {
    int repeating = 0, once = 0;
    std::shared_ptr<engine::Timer> self;
    self = TimerService::Register(0.5, [&] {
        if (++repeating == 2) self->Cancel();
    });
    auto single = TimerService::Register(
        0.5, [&] { ++once; }, false);
    for (int i = 0; i < 10; ++i) player->Advance(0.5);
    EXPECT_EQ(repeating, 2);
    EXPECT_TRUE(self->isCancelled());
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(single->isDone());
    EXPECT_FALSE(single->isCancelled());
    EXPECT_EQ(TimerService::activeCount(), 0u);
    self->Resume();
    player->Advance(1.0);
    EXPECT_EQ(repeating, 2);
}

TEST_F(InputTest, AnOwnedTimerEndsWithItsOwnerAndTimersEndWithThePlayer) {
    int ticks = 0;
    auto owner = engine::GameObject::Create("Owner");
    auto t = TimerService::Register(
        0.5, [&] { ++ticks; }, true, true, owner);
    player->Advance(0.5);
    engine::Object::DestroyImmediate(owner);
    player->Advance(0.5);
    player->Advance(0.5);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(t->isCancelled());

    auto survivor = TimerService::Register(0.5, [&] { ++ticks; });
    player.reset();
    EXPECT_TRUE(survivor->isCancelled());
    player.emplace(engine::PlayerOptions{});
    EXPECT_EQ(TimerService::activeCount(), 0u);
}

TEST_F(InputTest, AThrowingCallbackIsLoggedAndTheTimerGoesOn) {
    int ticks = 0;
    TimerService::Register(1.0, [&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    player->Advance(1.0);
    player->Advance(1.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(logs.Contains("tick failed"));
}

}  // namespace
}  // namespace inputtest
