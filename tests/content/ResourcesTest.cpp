/*
 * Checks the loading of loose resource files by a path relative to a root folder and without
 * extension. SetUp writes a small tree into the scratch folder and makes it the root, so
 * "Config/Game" finds Config/Game.asset.json there. The tests cover which file wins, what type it
 * becomes, caching, refused paths and loads that finish on a later frame. The root is global
 * state, so TearDown clears it before the base fixture shuts the Player down.
 */
#include "ContentFixture.h"

#include "Content/AssetRequest.h"
#include "Content/Resources.h"
#include "Content/TextAsset.h"

using namespace engine;

namespace {

class ResourcesTest : public contenttest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root = dir.path() / "resources";
        // The reference inside the template keeps the ".asset" ending that the Load calls leave
        // out.
        contenttest::WriteText(
            root / "Base/UIGameLanuchInfo.prefab.json",
            R"({"name":"UIGameLanuchInfo","components":[{"type":"Spinner","fields":{"settings":{"$asset":"Config/Game.asset"}}}]})");
        contenttest::WriteText(root / "Base/UIGameLanuchInfo.txt", "loses to the template");
        contenttest::WriteText(root / "Config/Game.asset.json", R"({"type":"GameSettings","speed":9})");
        contenttest::WriteText(root / "Config/Channel.json", R"({"channel":"dev"})");
        contenttest::WriteText(root / "Broken.prefab.json", "{");
        // Lies beside the root, not in it. "../outside" therefore names a file that exists, and
        // its refusal comes from the path and not from absence.
        contenttest::WriteText(dir.path() / "outside.txt", "secret");
        Resources::SetRoot(root);
    }
    void TearDown() override {
        Resources::SetRoot({});
        PlayerTest::TearDown();
    }
    std::filesystem::path root;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
    auto tpl = Resources::Load<Template>("Base/UIGameLanuchInfo");
    ASSERT_TRUE(tpl) << "the template wins over a text file of the same path";
    // The reported path regains ".prefab" but not the ".json" of the file on disk.
    EXPECT_EQ(tpl->path(), "Base/UIGameLanuchInfo.prefab");
    EXPECT_EQ(tpl->name(), "UIGameLanuchInfo");

    auto settings = Resources::Load<contenttest::GameSettings>("Config/Game");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->speed, 9);

    auto channel = Resources::Load<TextAsset>("Config/Channel");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->text(), R"({"channel":"dev"})");

    // Compares pointers, so it holds only if the second load returns the very same object.
    EXPECT_EQ(Resources::Load("Config/Game"), settings) << "cached";

    auto go = Template::Instantiate(tpl);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->GetComponent<contenttest::Spinner>()->settings, settings) << "references reach other resources";
}

TEST_F(ResourcesTest, AbsentInvalidAndBrokenGiveNone) {
    // The backslash path would name an existing template if separators were normalised; here they
    // are not. "Broken" exists too, but its lone brace does not parse.
    for (const char* path : {"Nope", "Base/Nope", "../outside", "/etc/passwd", "Base\\UIGameLanuchInfo", "", "Broken"})
        EXPECT_FALSE(Resources::Load(path)) << path;
    EXPECT_TRUE(logs.Contains("invalid path: ../outside", LogType::Warning));
    EXPECT_TRUE(logs.Contains("not found: Nope", LogType::Warning));
}

TEST_F(ResourcesTest, AsyncLoadArrivesOnALaterFrame) {
    auto request = Resources::LoadAsync("Config/Game");
    EXPECT_FALSE(request->isDone());
    player->RunFrame();
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->asset<contenttest::GameSettings>());
}

// A program outside the install's bin folder (every test program) uses the source tree's folder,
// whatever lies around the build folder; SetRoot({}) returns to it.
TEST_F(ResourcesTest, DefaultRootIsTheSourceTreeResourcesOutsideTheInstall) {
    const char* src = std::getenv("ZT_SOURCE_DIR");
    // Must stop the test on null, because a path cannot be built from a null pointer below.
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(Resources::Root(), root);
    Resources::SetRoot({});
    // Both sides are made canonical so that links or ".." in either spelling do not matter, even
    // if the folder is absent.
    EXPECT_EQ(std::filesystem::weakly_canonical(Resources::Root()),
              std::filesystem::weakly_canonical(std::filesystem::path(src) / "resources"));
}

}  // namespace
