#include <stdexcept>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using Log = std::vector<std::string>;

namespace {

class Host : public Behaviour {
public:
    std::shared_ptr<Log> log;

protected:
    void Update() override {
        if (log) log->push_back("Update");
    }
    void LateUpdate() override {
        if (log) log->push_back("LateUpdate");
    }
    void OnGUI() override {
        if (log) log->push_back("OnGUI");
    }
    void OnDestroy() override {
        if (log) log->push_back("OnDestroy");
    }
};

Routine Steps(std::shared_ptr<Log> log, int frames) {
    log->push_back("step 0");
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame();
        log->push_back("step " + std::to_string(i));
    }
}

Routine Hold(std::shared_ptr<int> resource) {
    (void)resource;
    while (true) co_await NextFrame();
}

Routine Child(std::shared_ptr<Log> log, std::shared_ptr<int> resource, bool fail) {
    (void)resource;
    log->push_back("child start");
    co_await NextFrame();
    co_await NextFrame();
    if (fail) throw std::runtime_error("child failed");
    log->push_back("child end");
}

Routine Parent(std::shared_ptr<Log> log, std::shared_ptr<int> resource, bool fail) {
    log->push_back("parent start");
    try {
        co_await Child(log, resource, fail);
    } catch (const std::runtime_error& e) {
        log->push_back(std::string("parent caught ") + e.what());
    }
    log->push_back("parent end");
}

Routine Timed(std::shared_ptr<Log> log, bool realtime, float seconds) {
    if (realtime) {
        co_await WaitForSecondsRealtime(seconds);
    } else {
        co_await WaitForSeconds(seconds);
    }
    log->push_back(realtime ? "realtime done" : "scaled done");
}

Routine EndOfFrames(std::shared_ptr<Log> log) {
    co_await EndOfFrame();
    log->push_back("end of frame 1");
    co_await EndOfFrame();
    log->push_back("end of frame 2");
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
}

class Flag : public CustomYieldInstruction {
public:
    bool done = false;
    bool keepWaiting() const override { return !done; }
};

Routine Await(std::shared_ptr<Flag> flag, std::shared_ptr<Log> log) {
    co_await flag;
    log->push_back("flag seen");
    co_await WaitUntil([] { return true; });  // already true: no frame passes
    log->push_back("until seen");
}

Routine AwaitHandle(RoutineHandle other, std::shared_ptr<Log> log) {
    co_await other;
    log->push_back("other finished");
}

// Finishes once and stays finished, as a load or a request does.
class Operation : public CustomYieldInstruction {
public:
    bool done = false;
    bool keepWaiting() const override { return !done; }
    bool completesOnce() const override { return true; }
};

Routine AwaitOperation(std::shared_ptr<Operation> op, std::shared_ptr<Log> log) {
    co_await op;
    log->push_back("operation seen");
}

Routine LookEachFrame(std::shared_ptr<Log> log, int frames) {
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame();
        log->push_back("frame " + std::to_string(i));
    }
}

Routine AwaitLater(std::shared_ptr<RoutineHandle> other, std::shared_ptr<Log> log) {
    co_await NextFrame();
    co_await *other;
    log->push_back("other finished");
}

Routine CountChecks(std::shared_ptr<int> checks) {
    // Named first: a temporary with a destructor must not span the await.
    WaitUntil counted([checks] { return ++*checks > 100; });
    co_await std::move(counted);
}

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Host> host;
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartAndNextFrameResumesAfterUpdate) {
    host->log = log;
    auto handle = host->StartRoutine(Steps(log, 2));
    EXPECT_EQ(*log, (Log{"step 0"}));
    player->RunFrames(2, 0.0);
    EXPECT_EQ(*log,
              (Log{"step 0", "Update", "step 1", "LateUpdate", "OnGUI", "Update", "step 2", "LateUpdate", "OnGUI"}));
    EXPECT_TRUE(static_cast<bool>(handle));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, RoutineStartedDuringAFrameWaitsForTheNextOne) {
    RoutineHandle handle;
    player->AddPhaseHook(FramePhase::PreUpdate, [&] {
        if (!handle) handle = host->StartRoutine(Steps(log, 1));
    });
    player->RunFrames(1, 0.0);
    EXPECT_EQ(*log, (Log{"step 0"}));
    player->RunFrames(1, 0.0);
    EXPECT_EQ(*log, (Log{"step 0", "step 1"}));
}

TEST_F(RoutineTest, StoppingDestroysTheFrameAndNestedRoutines) {
    auto resource = std::make_shared<int>(1);
    auto plain = host->StartRoutine(Hold(resource));
    auto nested = host->StartRoutine(Parent(log, resource, false));
    EXPECT_EQ(resource.use_count(), 4);  // the test, Hold's frame, Parent's frame, Child's frame
    host->StopRoutine(plain);
    EXPECT_EQ(resource.use_count(), 3);
    EXPECT_FALSE(plain.IsRunning());
    Routines::Stop(nested);
    EXPECT_EQ(resource.use_count(), 1);
    player->RunFrames(3, 0.0);
    EXPECT_EQ(*log, (Log{"parent start", "child start"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToCompletionAndPassesItsException) {
    auto resource = std::make_shared<int>(1);
    host->StartRoutine(Parent(log, resource, false));
    player->RunFrames(2, 0.0);
    EXPECT_EQ(*log, (Log{"parent start", "child start", "child end", "parent end"}));
    log->clear();
    host->StartRoutine(Parent(log, resource, true));
    player->RunFrames(2, 0.0);
    EXPECT_EQ(*log, (Log{"parent start", "child start", "parent caught child failed", "parent end"}));
    EXPECT_EQ(resource.use_count(), 1);
}

TEST_F(RoutineTest, ScaledWaitsHoldWhileTimeScaleIsZero) {
    Time::setTimeScale(0.0f);
    host->StartRoutine(Timed(log, false, 0.5f));
    host->StartRoutine(Timed(log, true, 0.5f));
    player->RunFrames(10, 0.1);
    EXPECT_EQ(*log, (Log{"realtime done"}));
    Time::setTimeScale(1.0f);
    player->RunFrames(4, 0.1);
    EXPECT_EQ(*log, (Log{"realtime done"}));
    player->RunFrames(1, 0.1);
    EXPECT_EQ(*log, (Log{"realtime done", "scaled done"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterGuiOncePerFrame) {
    host->log = log;
    host->StartRoutine(EndOfFrames(log));
    player->RunFrames(2, 0.0);
    EXPECT_EQ(*log, (Log{"Update", "LateUpdate", "OnGUI", "end of frame 1", "Update", "LateUpdate", "OnGUI",
                         "end of frame 2"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    auto resource = std::make_shared<int>(1);
    host->StartRoutine(Hold(resource));
    host->setEnabled(false);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(resource.use_count(), 2);
    host->gameObject()->SetActive(false);
    EXPECT_EQ(resource.use_count(), 1);

    host->gameObject()->SetActive(true);
    host->StartRoutine(Hold(resource));
    Object::Destroy(host);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(resource.use_count(), 1);
    EXPECT_FALSE(host->StartRoutine(Hold(resource)));  // refused on a destroyed behaviour
    EXPECT_TRUE(logs.Contains("routine not started", LogType::Error));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    auto handle = host->StartRoutine(Throws());
    player->RunFrames(1, 0.0);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(logs.Contains("std::runtime_error: routine failed", LogType::Exception));
}

TEST_F(RoutineTest, CustomInstructionsPredicatesAndHandles) {
    auto flag = std::make_shared<Flag>();
    auto waiter = host->StartRoutine(Await(flag, log));
    host->StartRoutine(AwaitHandle(waiter, log));
    player->RunFrames(3, 0.0);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(flag.use_count(), 3);  // the routine's parameter and its wait keep the instruction
    flag->done = true;
    player->RunFrames(1, 0.0);
    EXPECT_EQ(*log, (Log{"flag seen", "until seen", "other finished"}));
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(RoutineTest, WhatFinishedIsSeenInTheStepThatFindsItDoneAndPredicatesStayOncePerFrame) {
    // A finished operation: its waiter goes on before what waits a frame, though started later.
    auto op = std::make_shared<Operation>();
    host->StartRoutine(LookEachFrame(log, 2));
    host->StartRoutine(AwaitOperation(op, log));
    auto checks = std::make_shared<int>(0);
    host->StartRoutine(CountChecks(checks));
    player->RunFrames(1, 0.0);
    op->done = true;
    player->RunFrames(1, 0.0);
    EXPECT_EQ(*log, (Log{"frame 1", "operation seen", "frame 2"}));
    EXPECT_EQ(*checks, 3);  // at the co_await and once in each frame

    // A routine ending in the step lets the one waiting for it, earlier in the order, go on in it.
    log->clear();
    auto later = std::make_shared<RoutineHandle>();
    host->StartRoutine(AwaitLater(later, log));
    *later = host->StartRoutine(Steps(log, 2));
    player->RunFrames(2, 0.0);
    EXPECT_EQ(*log, (Log{"step 0", "step 1", "step 2", "other finished"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAfterItsStep) {
    auto resource = std::make_shared<int>(1);
    RoutineHandle self;
    auto body = [](RoutineHandle* me, std::shared_ptr<int> held, std::shared_ptr<Log> out) -> Routine {
        (void)held;
        co_await NextFrame();
        Routines::Stop(*me);
        out->push_back("still in step");
        co_await NextFrame();
        out->push_back("never");
    };
    self = Routines::Start(body(&self, resource, log));
    player->RunFrames(3, 0.0);
    EXPECT_EQ(*log, (Log{"still in step"}));
    EXPECT_EQ(resource.use_count(), 1);
}

TEST_F(RoutineTest, GlobalRoutinesEndWithThePlayer) {
    auto resource = std::make_shared<int>(1);
    auto handle = Routines::Start(Hold(resource));
    EXPECT_EQ(Routines::runningCount(), 1);
    player.reset();
    EXPECT_EQ(resource.use_count(), 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_THROW(Routines::Start(Hold(resource)), std::logic_error);  // only with a Player
    EXPECT_EQ(resource.use_count(), 1);
    player.emplace(PlayerOptions{});
}
