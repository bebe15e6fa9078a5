#include <stdexcept>

#include "EngineFixture.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::EngineTest;
using enginetest::Probe;
using Log = std::vector<std::string>;

namespace {

class LifecycleTest : public EngineTest {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    Log take() { return std::exchange(*log, {}); }
};

// Runs an action from its Update (once).
class Actor : public Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (auto fn = std::exchange(onUpdate, nullptr)) fn();
    }
};

class Thrower : public Behaviour {
protected:
    void Update() override { throw std::runtime_error("update failed"); }
};

}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsCallbacksInOrder) {
    AddProbe("a", log);
    EXPECT_EQ(take(), (Log{"a:Awake", "a:OnEnable"}));  // inside AddComponent
    player->RunFrames(1, 0.02);
    EXPECT_EQ(take(), (Log{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnGUI"}));
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:Update", "a:LateUpdate", "a:OnGUI"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto actor = GameObject::Create("actor")->AddComponent<Actor>();
    actor->onUpdate = [this] { AddProbe("late", log); };
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"late:Awake", "late:OnEnable"}));
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"late:Start", "late:Update", "late:LateUpdate", "late:OnGUI"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateSkipsTheRestOfTheFrameAndTakesEffectAtItsEnd) {
    auto actor = GameObject::Create("actor")->AddComponent<Actor>();
    auto victim = AddProbe("victim", log);
    auto child = AddProbe("child", log, victim->transform());
    player->RunFrames(1, 0.0);
    take();
    auto victimObject = victim->gameObject();
    actor->onUpdate = [&] {
        Object::Destroy(victimObject);
        EXPECT_TRUE(IsAlive(victimObject));  // not before the end of the frame
    };
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"victim:OnDisable", "child:OnDisable", "victim:OnDestroy", "child:OnDestroy"}));
    EXPECT_FALSE(IsAlive(victimObject));
    EXPECT_FALSE(IsAlive(child->gameObject()));
    EXPECT_TRUE(victim->destroyed());
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1);
    player->RunFrames(1, 0.0);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentRemovesIt) {
    auto probe = AddProbe("a", log);
    auto go = probe->gameObject();
    player->RunFrames(1, 0.0);
    take();
    Object::Destroy(probe);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(IsAlive(go));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto probe = AddProbe("a", log);
    Object::Destroy(probe->gameObject(), 0.5f);
    player->RunFrames(2, 0.2);
    EXPECT_TRUE(IsAlive(probe));
    player->RunFrames(1, 0.2);
    EXPECT_FALSE(IsAlive(probe));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    auto parent = GameObject::Create("parent");
    parent->SetActive(false);
    AddProbe("a", log, parent->transform());
    player->RunFrames(1, 0.0);
    EXPECT_TRUE(take().empty());
    parent->SetActive(true);
    EXPECT_EQ(take(), (Log{"a:Awake", "a:OnEnable"}));
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:Start", "a:Update", "a:LateUpdate", "a:OnGUI"}));
    parent->SetActive(false);
    player->RunFrames(1, 0.0);
    parent->SetActive(true);
    EXPECT_EQ(take(), (Log{"a:OnDisable", "a:OnEnable"}));  // no second Awake or Start
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDeactivates) {
    auto hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto probe = AddProbe("a", log);
    take();
    probe->transform()->SetParent(hidden->transform());
    EXPECT_EQ(take(), (Log{"a:OnDisable"}));
    EXPECT_FALSE(probe->gameObject()->activeInHierarchy());
    EXPECT_TRUE(probe->gameObject()->activeSelf());
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoCallbacksAndStartsWhenEnabled) {
    auto go = GameObject::Create("a");
    auto probe = std::make_shared<Probe>();
    probe->out = log;
    probe->setEnabled(false);
    go->AddComponent(probe);
    EXPECT_EQ(take(), (Log{"a:Awake"}));  // Awake runs for a disabled behaviour
    player->RunFrames(2, 0.0);
    EXPECT_TRUE(take().empty());
    probe->setEnabled(true);
    EXPECT_EQ(take(), (Log{"a:OnEnable"}));
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:Start", "a:Update", "a:LateUpdate", "a:OnGUI"}));
    probe->setEnabled(false);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:OnDisable"}));
}

// A behaviour under an object waiting to be destroyed does not start; taken out from under it
// before the destruction, it starts the next frame (nothing else happens to it meanwhile).
TEST_F(LifecycleTest, ABehaviourTakenOutOfADoomedSubtreeStartsTheNextFrame) {
    auto doomed = GameObject::Create("doomed");
    auto probe = AddProbe("a", log, doomed->transform());
    auto actor = GameObject::Create("actor")->AddComponent<Actor>();
    actor->onUpdate = [&] { probe->transform()->SetParent(nullptr); };
    Object::Destroy(doomed);
    take();
    player->RunFrames(1, 0.0);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(doomed->destroyed());
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"a:Start", "a:Update", "a:LateUpdate", "a:OnGUI"}));
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("bad")->AddComponent<Thrower>();
    AddProbe("good", log);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(),
              (Log{"good:Awake", "good:OnEnable", "good:Start", "good:Update", "good:LateUpdate", "good:OnGUI"}));
    EXPECT_TRUE(logs.Contains("std::runtime_error: update failed", LogType::Exception));
}

TEST_F(LifecycleTest, FocusPauseAndQuitReachActiveBehaviours) {
    AddProbe("a", log);
    AddProbe("off", log, nullptr, false);
    take();
    int quitting = 0;
    Application::quitting().Add([&] { ++quitting; });
    player->SetFocus(false);
    player->SetFocus(false);  // unchanged: nothing
    player->SetPause(true);
    Application::Quit();
    Application::Quit();
    EXPECT_EQ(take(), (Log{"a:Focus(false)", "a:Pause(true)", "a:Quit"}));
    EXPECT_EQ(quitting, 1);
    EXPECT_FALSE(Application::isFocused());
}

TEST_F(LifecycleTest, TeardownDestroysEverythingWithoutQuit) {
    AddProbe("a", log);
    AddProbe("kept", log);
    Object::DontDestroyOnLoad(GameObject::Find("kept"));
    player->RunFrames(1, 0.0);
    take();
    player.reset();
    EXPECT_EQ(take(), (Log{"a:OnDisable", "a:OnDestroy", "kept:OnDisable", "kept:OnDestroy"}));
    EXPECT_EQ(Time::frameCount(), 0);
    player.emplace(PlayerOptions{});
}

TEST_F(LifecycleTest, ComponentSearchesFollowTheHierarchy) {
    auto root = GameObject::Create("root");
    auto mid = GameObject::Create("mid", root->transform());
    auto leaf = AddProbe("leaf", log, mid->transform());
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), leaf);
    mid->SetActive(true);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), leaf);
    auto top = root->AddComponent<Probe>();
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), leaf);  // itself first
    EXPECT_EQ(mid->GetComponentInParent<Probe>(), top);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(leaf->GetComponent<Transform>(), leaf->transform());
    EXPECT_EQ(root->GetComponents<Component>().size(), 2u);  // transform and probe
}
