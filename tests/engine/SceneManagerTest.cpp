#include "EngineFixture.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::EngineTest;
using Log = std::vector<std::string>;

namespace {

class SceneManagerTest : public EngineTest {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    Log take() { return std::exchange(*log, {}); }
};

class Loader : public Behaviour {
public:
    std::string scene;

protected:
    void Update() override {
        if (!scene.empty()) SceneManager::LoadScene(std::exchange(scene, {}));
    }
};

}  // namespace

TEST_F(SceneManagerTest, LoadingDestroysTheOldSceneButKeepsMarkedObjects) {
    SceneManager::RegisterScene("Main", [this](Scene& scene) {
        log->push_back("build " + scene.name());
        AddProbe("fresh", log);
    });
    auto boot = AddProbe("boot", log);
    auto child = GameObject::Create("child", boot->transform());
    AddProbe("doomed", log);
    Object::DontDestroyOnLoad(child);  // applies to its root
    player->RunFrames(1, 0.0);
    take();

    SceneManager::LoadScene("Main");
    EXPECT_EQ(take(), (Log{"doomed:OnDisable", "doomed:OnDestroy", "build Main", "fresh:Awake", "fresh:OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(boot->gameObject()->scene(), SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(child->scene(), SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(GameObject::Find("boot/child"), child);
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);

    player->RunFrames(1, 0.0);
    EXPECT_EQ(take(), (Log{"fresh:Start", "boot:Update", "fresh:Update", "boot:LateUpdate", "fresh:LateUpdate",
                           "boot:OnGUI", "fresh:OnGUI"}));
}

TEST_F(SceneManagerTest, LoadRequestedInAFrameHappensAtItsEnd) {
    int built = 0;
    SceneManager::RegisterScene("Next", [&](Scene&) { ++built; });
    auto loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->scene = "Next";
    auto watcher = AddProbe("watcher", log);
    player->RunFrames(1, 0.0);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(take(), (Log{"watcher:Awake", "watcher:OnEnable", "watcher:Start", "watcher:Update", "watcher:LateUpdate",
                           "watcher:OnGUI", "watcher:OnDisable", "watcher:OnDestroy"}));
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorAndChangesNothing) {
    auto scene = SceneManager::GetActiveScene();
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::GetActiveScene(), scene);
    EXPECT_TRUE(logs.Contains("Nowhere", LogType::Error));
}
