// Launch tasks AOTDll, HotDll, UnloadDllBundle and DownBaseAsset against a built CDN tree whose
// DLL manifest names "Meta.dll" (ahead of time) and "Garbage.dll" (not a module) and "Zero.dll"
// (empty) (hot), and whose base bundle has Main but no UIRoot.
#include <fstream>
#include <iterator>

#include "HotUpdateFixture.h"
#include "Content/AssetBundle.h"
#include "HotUpdateAssemblies.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"

namespace hotupdatetest {
namespace {

class AssemblyTasksTest : public HotUpdateTest {
protected:
    // The interpreter with scripted metadata codes (`codes`, then 0) and, with onLoadAssembly, hot
    // assemblies recorded instead of loaded.
    class ScriptedRuntime : public zantrel::HotUpdateRuntime {
    public:
        explicit ScriptedRuntime(AssemblyTasksTest& t) : t_(t) {}
        int32_t LoadMetadataForAOTAssembly(std::span<const uint8_t>, int32_t mode) override {
            t_.modes.push_back(mode);
            const int32_t code = t_.codes.empty() ? 0 : t_.codes.front();
            if (!t_.codes.empty()) t_.codes.erase(t_.codes.begin());
            return code;
        }
        std::string MetadataCodeName(int32_t code) override { return "Code" + std::to_string(code); }
        void LoadAssembly(std::span<const uint8_t> bytes, const std::string& name) override {
            if (t_.onLoadAssembly)
                t_.onLoadAssembly(name);
            else
                HotUpdateRuntime::LoadAssembly(bytes, name);
        }

    private:
        AssemblyTasksTest& t_;
    };

    void SetUp() override {
        content = ZT_HOTUPDATE_FIXTURE_OUT;
        keys = ZT_HOTUPDATE_FIXTURE_KEYS;
        HotUpdateTest::SetUp();
        PrepareAssets();
        services.hotUpdate = std::make_shared<ScriptedRuntime>(*this);
    }
    std::vector<int32_t> codes;
    std::vector<int32_t> modes;
    std::function<void(const std::string&)> onLoadAssembly;
};

TEST_F(AssemblyTasksTest, AnAotCodeOtherThanZeroIsRetriedAndTheFourthGivesAOTDllFail) {
    struct Case {
        std::vector<int32_t> codes;
        bool passes;
    };
    const Case cases[] = {{{2, 2, 2, 0}, true}, {{2, 2, 2, 2}, false}, {{}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.size());
        TearDown();
        dialogs.clear();
        modes.clear();
        logs.Clear();
        ended = false;
        SetUp();
        UseReal({Kind::AOTDll});
        codes = c.codes;
        StartScreen();
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(ended, c.passes);
        EXPECT_EQ(modes, std::vector<int32_t>(std::max<size_t>(c.codes.size(), 1), 1));  // superset, every attempt
        if (!c.passes) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].first, Error::AOTDllFail);
            EXPECT_EQ(dialogs[0].second, "原始程序集加载失败，请重新启动游戏");
            EXPECT_EQ(screen->loadShowName(), "Meta.dll");
        } else {
            EXPECT_EQ(CountLogs("LoadAOTAssemblies: 已经加载完所有 AOT Assembly"), 1u);
            EXPECT_EQ(screen->progress().aotCount + screen->progress().hotCount, 3);
        }
    }
}

TEST_F(AssemblyTasksTest, AHotAssemblyThatCannotBeLoadedShowsHotDllFail) {
    UseReal({Kind::AOTDll, Kind::HotDll});
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_FALSE(ended);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::HotDllFail);
    EXPECT_EQ(screen->loadShowName(), "Garbage.dll");
    EXPECT_EQ(CountLogs("LoadAssembies: Garbage.dll E: not a module image: "), 1u);
}

TEST_F(AssemblyTasksTest, MissingHotBytesFourTimesGiveHotDllFail) {
    UseReal({Kind::AOTDll, Kind::HotDll});
    std::vector<std::string> loaded;
    onLoadAssembly = [&](const std::string& name) { loaded.push_back(name); };
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(loaded, std::vector<std::string>{"Garbage.dll"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::HotDllFail);
    EXPECT_EQ(dialogs[0].second, "热更程序集加载失败，请重新启动游戏");
    EXPECT_EQ(screen->loadShowName(), "Zero.dll");
    EXPECT_EQ(CountLogs("LoadAssembies: Zero.dll bytes is null or empty"), 4u);
}

TEST_F(AssemblyTasksTest, WithoutAnInterpreterTheMetadataTaskFailsWithItsDialog) {
    services.hotUpdate.reset();
    UseReal({Kind::AOTDll, Kind::HotDll});
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_FALSE(ended);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::AOTDllFail);
    EXPECT_EQ(screen->loadShowName(), "Meta.dll");
    EXPECT_EQ(CountLogs("LoadAssembies: Meta.dll E: hot-update interpreter not provided"), 4u);
}

TEST_F(AssemblyTasksTest, UnloadingDropsTheAssemblyBundles) {
    UseReal({Kind::AOTDll, Kind::UnloadDllBundle});
    const std::string aot = zantrel::AssetManager::GetAssetBundleName("Assets/Bundle/Dll/AotDll");
    StartScreen();
    // HotDll passes over inside its start: this is the step between the two tasks.
    ASSERT_TRUE(Pump([&] { return screen->currentTask() && screen->currentTask()->TaskEnum() == Kind::HotDll; }));
    EXPECT_NE(engine::AssetBundle::GetLoaded(aot), nullptr);
    ASSERT_TRUE(Pump([&] { return StartedOrPassed(Kind::DownBaseAsset); }));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(engine::AssetBundle::GetLoaded(aot), nullptr);
}

TEST_F(AssemblyTasksTest, TheFourthFailingPreloadShowsAssetCheckFailWithItsPath) {
    UseReal({Kind::DownBaseAsset});
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::AssetCheckFail);
    EXPECT_EQ(dialogs[0].second, "基础资源加载失败，请重新启动游戏");
    EXPECT_EQ(screen->loadShowName(), "Assets/Bundle/Base/UIRoot");
    EXPECT_EQ(CountLogs("preLoadAsset: 加载 UI 失败 Assets/Bundle/Base/UIRoot"), 4u);
    EXPECT_EQ(screen->progress().preloadIndex, 1);  // Main loaded
}

TEST(HotUpdateAssembliesTest, TheDemoContentLoadsTheBuildsListInOrder) {
    std::ifstream in(std::filesystem::path(ZT_SOURCE_DIR_FOR_TESTS) / "content" / "content.json");
    const auto json = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(json["dll"]["hot"].get<std::vector<std::string>>(), zantrel::HotUpdateAssemblies::Assemblies());
    EXPECT_EQ(zantrel::HotUpdateAssemblies::Assemblies().size(), 18u);
    EXPECT_TRUE(zantrel::HotUpdateAssemblies::EnabledAutoReferenced().empty());
}

}  // namespace
}  // namespace hotupdatetest
