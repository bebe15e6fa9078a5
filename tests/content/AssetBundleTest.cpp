#include "ContentFixture.h"

#include "Content/AssetBundle.h"
#include "Content/AssetRequest.h"
#include "Content/BundleWriter.h"
#include "Content/SceneAsset.h"
#include "Content/TextAsset.h"

using namespace engine;
using contenttest::Bytes;

namespace {

class AssetBundleTest : public contenttest::PlayerTest {
protected:
    static std::vector<uint8_t> Image(const std::string& name = "base.bundle") {
        BundleWriter w(name);
        w.Add("Assets/Bundle/Base/Main.prefab", AssetKind::Template,
              Bytes(R"({"name":"Main","children":[{"name":"A"}]})"));
        w.Add("Assets/Bundle/Base/Settings.asset", AssetKind::Data,
              Bytes(R"({"type":"GameSettings","speed":7,"title":"T"})"));
        w.Add("Assets/Bundle/Base/Other.asset", AssetKind::Data, Bytes(R"({"type":"Unregistered","x":1})"));
        w.Add("Assets/Bundle/Base/Skill.bytes", AssetKind::Text, Bytes("\xEF\xBB\xBFId,Name\n1,Slash"));
        w.Add("Assets/Bundle/Base/Broken.prefab", AssetKind::Template, Bytes(R"({"children":5})"));
        w.Add("Assets/Bundle/Base/BadSettings.asset", AssetKind::Data, Bytes(R"({"type":"GameSettings"})"));
        return w.Finish();
    }
};

TEST_F(AssetBundleTest, LoadsEachKind) {
    auto bundle = AssetBundle::LoadFromMemory(Image());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "base.bundle");

    auto tpl = bundle->LoadAsset<Template>("Main");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name(), "Main");
    EXPECT_EQ(tpl->path(), "Assets/Bundle/Base/Main.prefab");

    auto settings = bundle->LoadAsset<contenttest::GameSettings>("Settings.asset");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->speed, 7);
    EXPECT_EQ(settings->title, "T");
    EXPECT_TRUE(settings->enabled);
    EXPECT_EQ(settings->type(), "GameSettings");

    auto other = bundle->LoadAsset<DataAsset>("Assets/Bundle/Base/Other.asset");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->type(), "Unregistered");
    EXPECT_EQ(other->data().at("x"), 1);

    auto text = bundle->LoadAsset<TextAsset>("Skill");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Id,Name\n1,Slash");
    EXPECT_EQ(text->bytes().size(), 3u + 15u);

    EXPECT_EQ(bundle->LoadAsset("Main"), tpl) << "a second load shares the object";
}

TEST_F(AssetBundleTest, BadContentLoadsAsNoneWithAnError) {
    auto bundle = AssetBundle::LoadFromMemory(Image());
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset("Broken"));
    EXPECT_TRUE(logs.Contains("Broken.prefab", LogType::Error));
    EXPECT_FALSE(bundle->LoadAsset("BadSettings"));
    EXPECT_TRUE(logs.Contains("GameSettings refused its fields", LogType::Error));
    EXPECT_FALSE(bundle->LoadAsset("Nothing"));
    EXPECT_TRUE(logs.Contains("no asset named Nothing", LogType::Error));
}

TEST_F(AssetBundleTest, AsyncLoadArrivesOnALaterFrame) {
    auto bundle = AssetBundle::LoadFromMemory(Image());
    ASSERT_TRUE(bundle);
    auto request = bundle->LoadAssetAsync("Main");
    int calls = 0;
    request->OnCompleted([&](AsyncOperation&) { ++calls; });
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(request->keepWaiting());
    player->RunFrame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->asset(), bundle->LoadAsset("Main"));
    int late = 0;
    request->OnCompleted([&](AsyncOperation&) { ++late; });
    EXPECT_EQ(late, 1) << "a callback added when done runs at once";
}

TEST_F(AssetBundleTest, OneBundleNameAtATime) {
    auto first = AssetBundle::LoadFromMemory(Image());
    ASSERT_TRUE(first);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(Image()));
    EXPECT_TRUE(logs.Contains("already loaded", LogType::Error));
    EXPECT_EQ(AssetBundle::GetLoaded("base.bundle"), first);
    first->Unload(false);
    EXPECT_FALSE(AssetBundle::GetLoaded("base.bundle"));
    EXPECT_TRUE(AssetBundle::LoadFromMemory(Image()));
}

TEST_F(AssetBundleTest, UnloadWithAssetsDestroysThem) {
    auto bundle = AssetBundle::LoadFromMemory(Image());
    auto tpl = bundle->LoadAsset<Template>("Main");
    auto instance = Template::Instantiate(tpl);
    ASSERT_TRUE(instance);
    bundle->Unload(true);
    EXPECT_FALSE(IsAlive(tpl));
    EXPECT_FALSE(IsAlive(bundle));
    EXPECT_TRUE(IsAlive(instance)) << "instances do not belong to the bundle";
    EXPECT_FALSE(Template::Instantiate(tpl));
    EXPECT_FALSE(bundle->LoadAsset("Main"));
}

TEST_F(AssetBundleTest, UnloadWithoutAssetsKeepsThemUsable) {
    auto bundle = AssetBundle::LoadFromMemory(Image());
    auto tpl = bundle->LoadAsset<Template>("Main");
    auto pending = bundle->LoadAssetAsync("Settings");
    bundle->Unload(false);
    EXPECT_TRUE(IsAlive(tpl));
    EXPECT_TRUE(Template::Instantiate(tpl));
    player->RunFrame();
    EXPECT_TRUE(pending->isDone());
    EXPECT_FALSE(pending->asset()) << "a request in flight finishes with none";
}

TEST_F(AssetBundleTest, ReferencesReachOtherLoadedBundles) {
    BundleWriter dep("dep.bundle");
    dep.Add("Assets/Bundle/Configs/Settings.asset", AssetKind::Data, Bytes(R"({"type":"GameSettings","speed":3})"));
    BundleWriter main("main.bundle");
    main.Add(
        "Assets/Bundle/GamePlay/Hero.prefab", AssetKind::Template,
        Bytes(
            R"({"components":[{"type":"Spinner","fields":{"settings":{"$asset":"Assets/Bundle/Configs/Settings.asset"}}}]})"));
    auto mainBundle = AssetBundle::LoadFromMemory(main.Finish());
    auto tpl = mainBundle->LoadAsset<Template>("Hero");

    auto before = Template::Instantiate(tpl);
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->GetComponent<contenttest::Spinner>()->settings);
    EXPECT_TRUE(logs.Contains("asset not found: Assets/Bundle/Configs/Settings.asset", LogType::Warning));

    auto depBundle = AssetBundle::LoadFromMemory(dep.Finish());
    auto after = Template::Instantiate(tpl);
    auto settings =
        std::dynamic_pointer_cast<contenttest::GameSettings>(after->GetComponent<contenttest::Spinner>()->settings);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->speed, 3);
    EXPECT_EQ(settings, depBundle->LoadAsset("Settings"));
}

TEST_F(AssetBundleTest, SceneBundleRegistersItsScenes) {
    BundleWriter w("scene.bundle");
    w.SetScene(true);
    w.Add("Assets/Scenes/Runtime/Stage1.scene", AssetKind::Scene,
          Bytes(R"({"roots":[{"name":"Ground"},{"name":"Spawn","children":[{"name":"Point"}]}]})"));
    auto bundle = AssetBundle::LoadFromMemory(w.Finish());
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Assets/Scenes/Runtime/Stage1.scene"});
    EXPECT_FALSE(bundle->LoadAsset("Stage1"));
    EXPECT_TRUE(logs.Contains("scene bundle", LogType::Error));

    ASSERT_TRUE(SceneManager::IsRegistered("Stage1"));
    SceneManager::LoadScene("Stage1");
    auto scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Stage1");
    ASSERT_EQ(scene->rootCount(), 2);
    EXPECT_EQ(scene->GetRootGameObjects()[1]->name(), "Spawn");
    EXPECT_TRUE(GameObject::Find("Spawn/Point"));
}

}  // namespace
