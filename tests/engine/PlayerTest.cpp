#include <thread>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using Log = std::vector<std::string>;

namespace {

class PlayerTest : public EngineTest {};

class Recorder : public Behaviour {
public:
    std::shared_ptr<Log> log;
    std::vector<float> fixedDeltas;
    std::function<void()> onUpdate;

protected:
    void Start() override { log->push_back("Start"); }
    void FixedUpdate() override {
        log->push_back("FixedUpdate");
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override {
        log->push_back("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnGUI() override { log->push_back("OnGUI"); }
};

Routine Mark(std::shared_ptr<Log> log) {
    co_await NextFrame();
    log->push_back("routine");
    co_await EndOfFrame();
    log->push_back("end of frame");
}

}  // namespace

TEST_F(PlayerTest, FrameRunsItsStepsInOrder) {
    auto log = std::make_shared<Log>();
    auto rec = std::make_shared<Recorder>();
    rec->log = log;
    GameObject::Create("r")->AddComponent(rec);
    rec->StartRoutine(Mark(log));
    for (auto phase : {FramePhase::Input, FramePhase::PreUpdate, FramePhase::UiLayout, FramePhase::BeforeGUI,
                       FramePhase::AfterGUI, FramePhase::FrameEnd}) {
        player->AddPhaseHook(phase, [log, phase] { log->push_back(std::string(to_string(phase))); });
    }
    MainThread::Post([log] { log->push_back("main thread"); });
    player->RunFrames(1, 0.02);
    EXPECT_EQ(*log, (Log{"Input", "main thread", "Start", "PreUpdate", "FixedUpdate", "Update", "routine", "LateUpdate",
                         "UiLayout", "BeforeGUI", "OnGUI", "AfterGUI", "end of frame", "FrameEnd"}));
}

TEST_F(PlayerTest, TimeFollowsTheClockScaleAndCap) {
    struct Case {
        double advance;
        float scale;
        float delta;
        float unscaled;
    };
    const Case cases[] = {
        {0.1, 1.0f, 0.1f, 0.1f}, {0.1, 0.5f, 0.05f, 0.1f}, {0.1, 0.0f, 0.0f, 0.1f}, {1.0, 1.0f, 1.0f / 3.0f, 1.0f}};
    float time = 0.0f;
    float unscaledTime = 0.0f;
    int frame = 0;
    for (const auto& c : cases) {
        Time::setTimeScale(c.scale);
        player->Advance(c.advance);
        time += c.delta;
        unscaledTime += c.unscaled;
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.delta);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.unscaled);
        EXPECT_FLOAT_EQ(Time::time(), time);
        EXPECT_FLOAT_EQ(Time::unscaledTime(), unscaledTime);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), unscaledTime);
        EXPECT_EQ(Time::frameCount(), ++frame);
    }
}

TEST_F(PlayerTest, FixedStepsFollowScaledTime) {
    auto log = std::make_shared<Log>();
    auto rec = std::make_shared<Recorder>();
    rec->log = log;
    GameObject::Create("r")->AddComponent(rec);
    player->Advance(0.05);  // 2 steps (0.02, 0.04)
    player->Advance(0.03);  // time 0.08: 2 more
    player->Advance(0.01);  // 0.09: none
    EXPECT_EQ(std::count(log->begin(), log->end(), "FixedUpdate"), 4);
    EXPECT_FLOAT_EQ(Time::fixedTime(), 0.08f);
    for (float d : rec->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
}

TEST_F(PlayerTest, RunPacesAManualClockAndStopsOnLimitsOrQuit) {
    EXPECT_EQ(player->Run({5, 0.0}), Player::RunExit::FrameLimit);
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_NEAR(clock().Now(), 5.0 / 60.0, 1e-9);
    EXPECT_EQ(player->Run({0, 0.5}), Player::RunExit::TimeLimit);
    EXPECT_NEAR(clock().Now(), 5.0 / 60.0 + 0.5, 1.0 / 60.0 + 1e-9);

    auto log = std::make_shared<Log>();
    auto rec = std::make_shared<Recorder>();
    rec->log = log;
    int frame = Time::frameCount();
    rec->onUpdate = [&] {
        if (Time::frameCount() == frame + 3) Application::Quit(2);
    };
    GameObject::Create("r")->AddComponent(rec);
    EXPECT_EQ(player->Run({100, 0.0}), Player::RunExit::Quit);
    EXPECT_EQ(Time::frameCount(), frame + 3);
    EXPECT_EQ(log->back(), "OnGUI");  // the quitting frame is finished
    EXPECT_EQ(Application::exitCode(), 2);
}

TEST_F(PlayerTest, RunUntilReportsWhetherThePredicateHeld) {
    EXPECT_TRUE(player->RunUntil([] { return Time::frameCount() == 3; }, 10));
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FALSE(player->RunUntil([] { return false; }, 4));
    EXPECT_EQ(Time::frameCount(), 7);
}

TEST_F(PlayerTest, OnePlayerAtATimeAndACleanSlateAfterIt) {
    EXPECT_THROW(Player second, std::logic_error);
    player->RunFrames(3);
    Time::setTimeScale(0.5f);
    Application::Quit();
    Screen::SetResolution(1920, 864, true);
    player.reset();
    EXPECT_EQ(Player::Current(), nullptr);
    EXPECT_THROW(GameObject::Create("orphan"), std::logic_error);
    player.emplace(PlayerOptions{});
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_EQ(Screen::width(), 2400);
    EXPECT_EQ(Player::Current(), &*player);
}

TEST_F(PlayerTest, RemovedHookNoLongerRuns) {
    int runs = 0;
    auto token = player->AddPhaseHook(FramePhase::FrameEnd, [&] { ++runs; });
    player->AddPhaseHook(FramePhase::UiLayout, [] { throw std::runtime_error("hook failed"); });
    player->RunFrames(2);
    player->RemovePhaseHook(token);
    player->RunFrames(2);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(logs.Count(LogType::Exception), 4u);
}

TEST_F(PlayerTest, QuitFromAWorkerThreadIsDeliveredOnTheMainThread) {
    bool onMain = false;
    Application::quitting().Add([&] { onMain = MainThread::IsMainThread(); });
    std::jthread([] { Application::Quit(3); }).join();
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_EQ(player->Run({10, 0.0}), Player::RunExit::Quit);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(Application::exitCode(), 3);
}
