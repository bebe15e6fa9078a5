/*
 * Checks AssetManager's loading path from request to answer: a request is turned into a key,
 * joined to a load in flight or answered from memory, and otherwise served from a bundle. The
 * fixture writes small bundles into the local cache, and the tests then drive frames with Pump
 * until the callbacks have run. A flag checked without a Pump in between proves that the callback
 * ran inside the call itself. Later tests switch the level of detail, the editor source or the
 * server mode, and those settings have to be in place before the request they affect.
 */
#include "AssetTestFixture.h"

#include "Scripts/Utils/LodAsset/LODAssetManifest.h"

#include "Content/Template.h"
#include "Content/TextAsset.h"

using namespace zantrel;
using assettest::AssetTest;
using assettest::TemplateBundle;

namespace {

// The bundle name that GetAssetBundleName gives for assets under Assets/Bundle/Base, so
// Main.prefab and UIRoot.prefab both load from this one file.
constexpr const char* kBase = "43df598208.bundle";

// Bundles come from the local cache; the table is empty, so nothing can be fetched.
class AssetManagerTest : public AssetTest {
protected:
    // The base SetUp has to run first: it resets the asset layer, which would undo an earlier
    // ClientInit, and it creates the player. InitSaveLocalPath comes before any Cache call because
    // Cache asks AssetManager for the local path to write to.
    void SetUp() override {
        AssetTest::SetUp();
        AssetManager::ClientInit();
        AssetManager::InitSaveLocalPath();
    }

    // mainRoot becomes the root name inside Main.prefab, which lets a test tell from the loaded
    // template which bundle it came from. Calling this again overwrites the cached file of the
    // same name.
    void CacheBase(const std::string& mainRoot = "Main") {
        Cache("Bundle", kBase,
              TemplateBundle(kBase, {{"Assets/Bundle/Base/Main.prefab", mainRoot},
                                     {"Assets/Bundle/Base/UIRoot.prefab", "UIRoot"}}));
    }
};

TEST_F(AssetManagerTest, RequestsInFlightJoinAndAreAnsweredInOrderThenFromMemory) {
    CacheBase();
    std::vector<std::pair<int, std::shared_ptr<engine::Template>>> answers;
    // The index is captured by value because the callbacks run after the loop has ended. answers
    // is captured by reference and records the order in which they ran.
    for (int i = 1; i <= 3; ++i)
        AssetManager::LoadMain([&answers, i](std::shared_ptr<engine::Template> t) { answers.emplace_back(i, t); });
    const std::string key = "Assets/Bundle/Base/Main.prefab";
    EXPECT_TRUE(answers.empty());  // the asset itself loads on a later frame
    EXPECT_TRUE(AssetManager::IsLoading(key));
    ASSERT_TRUE(Pump([&] { return answers.size() == 3; }));
    ASSERT_TRUE(answers[0].second);
    EXPECT_EQ(answers[0].second->path(), "Assets/Bundle/Base/Main.prefab");
    // Position 0 must hold request 1, position 1 request 2 and position 2 request 3. Equal
    // pointers show that the three requests shared one load instead of producing three copies.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers[i].first, i + 1);
        EXPECT_EQ(answers[i].second, answers[0].second);
    }
    EXPECT_FALSE(AssetManager::IsLoading(key));
    EXPECT_TRUE(AssetManager::IsCached(key));

    bool answered = false;
    // There is no Pump before the check, so answered turns true only if the cached object is
    // delivered synchronously and is the same object as before.
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { answered = t == answers[0].second; });
    EXPECT_TRUE(answered);  // before the loader returned

    // UIRoot shares the open bundle: no second open of it.
    std::shared_ptr<engine::Template> root;
    AssetManager::LoadUIRoot([&](std::shared_ptr<engine::Template> t) { root = t; });
    ASSERT_TRUE(Pump([&] { return root != nullptr; }));
    EXPECT_EQ(root->name(), "UIRoot");
}

// By the time a waiter is called, the finished asset must already be in the cache. If the key
// still counted as loading at that point, the nested request would queue behind the running
// callbacks and inner would still be null when the nested call returned.
TEST_F(AssetManagerTest, ARequestFromInsideACompletionIsAnsweredFromTheCache) {
    CacheBase();
    std::shared_ptr<engine::Template> outer, inner;
    bool innerBeforeReturn = false;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) {
        outer = t;
        AssetManager::LoadMain([&](std::shared_ptr<engine::Template> again) { inner = again; });
        innerBeforeReturn = inner != nullptr;
    });
    ASSERT_TRUE(Pump([&] { return outer != nullptr; }));
    EXPECT_TRUE(innerBeforeReturn);
    EXPECT_EQ(inner, outer);
}

// A failed load must leave neither a loading entry nor a cache entry behind. A leftover loading
// entry would make later requests wait forever, and a cached null would turn a temporary failure
// into a permanent one.
TEST_F(AssetManagerTest, AFailureAnswersEveryWaiterWithNothingAndALaterRequestTriesAgain) {
    // The bundle opens but lacks the asset: the load fails on a later frame.
    Cache("Bundle", kBase, TemplateBundle(kBase, {{"Assets/Bundle/Base/UIRoot.prefab", "UIRoot"}}));
    std::vector<std::pair<int, bool>> answers;
    for (int i = 1; i <= 2; ++i)
        AssetManager::LoadMain([&, i](std::shared_ptr<engine::Template> t) { answers.emplace_back(i, t != nullptr); });
    EXPECT_TRUE(AssetManager::IsLoading("Assets/Bundle/Base/Main.prefab"));
    ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
    EXPECT_TRUE(logs.Contains("[错误] 加载资源失败: Assets/Bundle/Base/Main.prefab 资源名: Main.prefab",
                              engine::LogType::Error));
    EXPECT_FALSE(AssetManager::IsLoading("Assets/Bundle/Base/Main.prefab"));
    EXPECT_FALSE(AssetManager::IsCached("Assets/Bundle/Base/Main.prefab"));

    // The bundle without Main is closed first so that the retry opens the file which CacheBase
    // writes over it under the same name.
    AssetManager::UnloadAssetBundle(kBase);
    CacheBase();
    std::shared_ptr<engine::Template> later;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { later = t; });
    ASSERT_TRUE(Pump([&] { return later != nullptr; }));
    EXPECT_EQ(later->name(), "Main");
}

// Both requests resolve to the key Assets/Bundle/Base/Main.prefab, yet they ask for different
// types. The loaded object is a Template, so the TextAsset caller gets null and a warning while
// the Template caller gets the object.
TEST_F(AssetManagerTest, AnAssetOfAnotherKindIsAnsweredWithNothingWithoutStoppingTheOthers) {
    CacheBase();
    int calls = 0;
    std::shared_ptr<engine::TextAsset> asText;
    std::shared_ptr<engine::Template> asTemplate;
    AssetManager::LoadAssetAsync<engine::TextAsset>("Assets/Bundle/Base/Main", ".prefab",
                                                    [&](std::shared_ptr<engine::TextAsset> t) {
                                                        ++calls;
                                                        asText = t;
                                                        // Thrown after the counter is raised, so the Pump
                                                        // below can still reach 2. It also shows that an
                                                        // exception in one callback is logged and does not
                                                        // keep the next waiter from its answer.
                                                        throw std::runtime_error("caller fault");
                                                    });
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) {
        ++calls;
        asTemplate = t;
    });
    ASSERT_TRUE(Pump([&] { return calls == 2; }));
    EXPECT_FALSE(asText);
    EXPECT_TRUE(asTemplate);
    EXPECT_TRUE(logs.Contains("资源类型不符", engine::LogType::Warning));
    EXPECT_TRUE(logs.Contains("caller fault", engine::LogType::Exception));
}

TEST_F(AssetManagerTest, LevelOfDetailRedirectsTheKeyTheCacheEntryAndTheBundle) {
    auto lod = std::make_shared<LODAssetManifest>();
    lod->SetHash("Assets/Bundle/Base/Main.prefab", "v1", "43df598208");
    LodAssetUtil::SetLodAssetType(LodAssetUtil::LodAssetEnum::Low);
    LodAssetUtil::SetLodManifest(lod);
    const std::string redirected = "Assets/Bundle/LODGenerated/Low/Assets/Bundle/Base/Main.prefab";
    const std::string bundle = AssetManager::GetAssetBundleName(redirected);
    EXPECT_EQ(AssetManager::RequestKey("Assets/Bundle/Base/Main", ".prefab"), redirected);
    EXPECT_NE(bundle, kBase);
    // Both variants are cached under different root names, so a request that wrongly fell back to
    // the base bundle would succeed with MainBase and be caught by the name check.
    CacheBase("MainBase");
    Cache("Bundle", bundle, TemplateBundle(bundle, {{redirected, "MainLow"}}));

    std::shared_ptr<engine::Template> got;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { got = t; });
    ASSERT_TRUE(Pump([&] { return got != nullptr; }));
    EXPECT_EQ(got->root().value("name", ""), "MainLow");
    EXPECT_TRUE(AssetManager::IsCached(redirected));
    EXPECT_FALSE(AssetManager::IsCached("Assets/Bundle/Base/Main.prefab"));
    EXPECT_TRUE(engine::AssetBundle::GetLoaded(bundle));
    EXPECT_FALSE(engine::AssetBundle::GetLoaded(kBase));
}

// Unloading invalidates assets that callers still hold: first remains a non-null pointer, but
// IsAlive reports false. Code that keeps a template across an unload therefore has to test IsAlive
// and not just the pointer.
TEST_F(AssetManagerTest, UnloadingABundleDestroysItsAssetsAndTheNextRequestLoadsAgain) {
    CacheBase();
    std::shared_ptr<engine::Template> first;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { first = t; });
    ASSERT_TRUE(Pump([&] { return first != nullptr; }));
    AssetManager::UnloadAssetBundle("ffffffffff.bundle");  // not open: nothing happens
    AssetManager::UnloadAssetBundle(kBase);
    EXPECT_FALSE(engine::IsAlive(first));
    EXPECT_FALSE(AssetManager::IsCached("Assets/Bundle/Base/Main.prefab"));
    std::shared_ptr<engine::Template> second;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { second = t; });
    ASSERT_TRUE(Pump([&] { return second != nullptr; }));
    EXPECT_TRUE(engine::IsAlive(second));
}

// The Stage9 bundle is not cached and cannot be fetched, so this load fails. The callback takes no
// argument and so cannot report the failure; only the log names the bundle, which is the hash of
// the scene path plus .bundle.
TEST_F(AssetManagerTest, SceneBundleCallbackRunsAlsoWhenTheBundleFailed) {
    bool called = false;
    AssetManager::LoadSceneAB("Stage9", [&] { called = true; });
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_TRUE(logs.Contains(HashUtil::ComputeSHA1Hash("Assets/Scenes/Runtime/Stage9.scene") + ".bundle"));
}

// The existing settings are copied so that the persistent data folder stays the same while the
// platform, editor flag and data path change. SetUp has already run ClientInit for Android, so it
// is run again once the settings, the preference and the folder provider are in place.
TEST_F(AssetManagerTest, InTheEditorTheBuildFolderSourceServesBundles) {
    engine::ApplicationSettings settings = engine::Application::settings();
    settings.platform = engine::RuntimePlatform::LinuxEditor;
    settings.isEditor = true;
    settings.dataPath = (dir.path() / "proj" / "Assets").string();
    engine::Application::Configure(settings);
    engine::PlayerPrefs::SetInt("GrintaxBuildBundle", 1);
    AssetSettings::SetPlatformFolderProvider([] { return std::string("wxminigame"); });
    AssetManager::ClientInit();
    // Build sits beside the Assets folder given as dataPath, and the provider's wxminigame
    // supplies one component of the path.
    const auto root = dir.path() / "proj" / "Build" / "Package" / "wxminigame" / "webgl" / "StreamingAssets";
    EXPECT_EQ(AssetManager::sourceDirectory(), root.string());
    EXPECT_TRUE(AssetManager::UseBuildBundle());
    EXPECT_FALSE(AssetManager::UseCDNBundle());
    EXPECT_TRUE(logs.Contains("使用本地打包资源 " + root.string(), engine::LogType::Error));
    // The file goes into the sub-folder 43, the first two characters of its name. The local cache
    // holds no copy, so FromBuild can only have come from the build folder.
    assettest::WriteBytes(root / "Bundle" / "43" / kBase,
                          TemplateBundle(kBase, {{"Assets/Bundle/Base/Main.prefab", "FromBuild"}}));
    std::shared_ptr<engine::Template> got;
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { got = t; });
    ASSERT_TRUE(Pump([&] { return got != nullptr; }));
    EXPECT_EQ(got->root().value("name", ""), "FromBuild");

    // With the CDN switched on as well, the CDN wins and the build folder is off.
    engine::PlayerPrefs::SetInt("GrintaxCDNBundle", 1);
    // The build preference is still 1 here. Changing a preference is followed by another
    // ClientInit, which decides again between the two sources.
    AssetManager::ClientInit();
    EXPECT_TRUE(AssetManager::UseCDNBundle());
    EXPECT_FALSE(AssetManager::UseBuildBundle());
    EXPECT_TRUE(logs.Contains("使用 CDN 真机资源", engine::LogType::Error));
}

// The fixture's platform is Android with the editor flag off, which makes this the device case.
// The callback has to run with null before LoadBundleManifest returns, since no frame is pumped.
TEST_F(AssetManagerTest, WithoutASourceOnADeviceTheBundleManifestIsNothing) {
    AssetManager::ServerInit();
    bool called = false;
    AssetManager::LoadBundleManifest([&](std::shared_ptr<AssetManifest> m) { called = m == nullptr; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(logs.Contains("真机环境下必须使用 AB 资源", engine::LogType::Error));
}

}  // namespace
