/*
 * Feeds JSON to the manifest assets and checks what survives loading: lists are paired by index,
 * unacceptable file names are dropped and values of the wrong type make Load throw. The
 * level-of-detail tests then pass a manifest to LodAssetUtil, whose static state combines it with
 * the chosen level to redirect paths. That state is cleared by the fixture between tests, and by
 * hand where a test imitates a restart.
 */
#include "AssetTestFixture.h"

#include "Scripts/Utils/AssetManifest.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"
#include "Scripts/Utils/LodAsset/LODAssetManifest.h"

using namespace zantrel;
using assettest::AssetTest;
using Lod = LodAssetUtil::LodAssetEnum;

namespace {

runtime::Json J(const char* text) { return runtime::Json::parse(text); }

// Calls Load directly on a new object, so no bundle, cache or frame is involved and errors surface
// as exceptions in the test itself.
template <class T>
std::shared_ptr<T> LoadData(const char* json) {
    auto asset = std::make_shared<T>();
    asset->Load("Assets/Test.asset", J(json), {});
    return asset;
}

class AssetManifestTest : public AssetTest {};

// Three keys meet two values, so the third key gets no entry. Asking for 0000000003.bundle then
// behaves just like asking for a name that was never listed: no dependencies, size 0, level 0 and
// Base.
TEST_F(AssetManifestTest, MismatchedListsPairUpToTheShorterAndUnknownNamesGiveDefaults) {
    auto m = LoadData<AssetManifest>(R"({"type": "AssetManifest",
      "BundleKeys": ["0000000001.bundle", "0000000002.bundle", "0000000003.bundle"],
      "BundleValues": [{"Dependencies": ["0000000002.bundle"], "Size": 12, "LoadLevel": 3, "LodType": 1},
                       {"Size": 4}],
      "ConfigKeys": ["00000000aa.csv"]})");
    EXPECT_TRUE(logs.Contains("AssetManifest 数据不一致！Keys:3  Values:2", engine::LogType::Error));
    EXPECT_EQ(m->bundleDic.size(), 2u);
    EXPECT_EQ(m->GetAllDependencies("0000000001.bundle"), std::vector<std::string>{"0000000002.bundle"});
    EXPECT_EQ(m->GetBundleSize("0000000001.bundle"), 12);
    EXPECT_EQ(m->GetBundleLevel("0000000001.bundle"), 3);
    EXPECT_EQ(m->GetLodType("0000000001.bundle"), Lod::Low);
    for (const char* name : {"0000000003.bundle", "ffffffffff.bundle"}) {
        EXPECT_TRUE(m->GetAllDependencies(name).empty());
        EXPECT_EQ(m->GetBundleSize(name), 0);
        EXPECT_EQ(m->GetBundleLevel(name), 0);
        EXPECT_EQ(m->GetLodType(name), Lod::Base);
    }
    // An empty name also gives 0, but it is logged as an error.
    EXPECT_EQ(m->GetBundleSize(""), 0);
    EXPECT_TRUE(logs.Contains("GetBundleSize bundleName is null or empty", engine::LogType::Error));
}

// The check covers bundle keys, the dependencies inside a value and config keys. A refused
// dependency is removed alone, while the bundle that listed it stays.
TEST_F(AssetManifestTest, NamesThatAreNotCacheFileNamesAreRefused) {
    auto m = LoadData<AssetManifest>(R"({"type": "AssetManifest",
      "BundleKeys": ["../../evil.bundle", "0000000001.bundle"],
      "BundleValues": [{}, {"Dependencies": ["../0000000002.bundle", "0000000002.bundle"]}],
      "ConfigKeys": ["../../../prefs.csv", "00000000aa.csv"]})");
    EXPECT_FALSE(m->bundleDic.contains("../../evil.bundle"));
    // Dropped with its value: the download selection walks BundleKeys.
    EXPECT_EQ(m->BundleKeys, std::vector<std::string>{"0000000001.bundle"});
    // Keys and values are matched by position, so the value at index 0 has to go along with its
    // refused key. Otherwise 0000000001.bundle would take over the empty value and lose its
    // dependency.
    ASSERT_EQ(m->BundleValues.size(), 1u);
    EXPECT_EQ(m->GetAllDependencies("0000000001.bundle"), std::vector<std::string>{"0000000002.bundle"});
    EXPECT_EQ(m->ConfigKeys, std::vector<std::string>{"00000000aa.csv"});
    // One each for the bundle key, the dependency and the config key. The count is taken before
    // the second manifest is loaded, which contains another refused name.
    EXPECT_EQ(CountLogs("非法文件名已跳过"), 3u);

    auto dll = LoadData<CompatibilityDLLManifest>(R"({"type": "CompatibilityDLLManifest",
      "AotDllNames": ["Aot.Meta.dll", "../x.dll"], "HotDllNames": ["A.dll", "B.dll"]})");
    EXPECT_EQ(dll->AotDllNames, std::vector<std::string>{"Aot.Meta.dll"});
    EXPECT_EQ(dll->HotDllNames, (std::vector<std::string>{"A.dll", "B.dll"}));
}

// A string where a list is expected is refused, and so is a number out of range: LoadLevel 3 loads
// in an earlier test, while 256 throws instead of being wrapped or clamped.
TEST_F(AssetManifestTest, MembersOfTheWrongTypeFailTheLoad) {
    auto m = std::make_shared<AssetManifest>();
    EXPECT_ANY_THROW(m->Load("x", J(R"({"type": "AssetManifest", "BundleKeys": "a"})"), {}));
    EXPECT_ANY_THROW(m->Load("x", J(R"({"type": "AssetManifest", "BundleValues": [{"LoadLevel": 256}]})"), {}));
}

TEST_F(AssetManifestTest, LevelOfDetailRedirection) {
    auto lod = LoadData<LODAssetManifest>(R"({"type": "LODAssetManifest", "entries": [
      {"path": "Assets/Bundle/X/a", "assetVersion": "v1", "nameHash": "0123456789"}]})");
    EXPECT_EQ(lod->GetHash("Assets/Bundle/X/a"), "v1");
    EXPECT_FALSE(lod->GetHash("Assets/Bundle/X/b"));
    // Setting a known path replaces its version from v1 to v2 without adding an entry, whereas the
    // new path b is appended. Hence two paths in total, which is also the number in the log line
    // checked at the end.
    lod->SetHash("Assets/Bundle/X/a", "v2", "0123456789");
    lod->SetHash("Assets/Bundle/X/b", "v1", "9876543210");
    EXPECT_EQ(lod->GetAllPaths(), (std::vector<std::string>{"Assets/Bundle/X/a", "Assets/Bundle/X/b"}));
    EXPECT_EQ(lod->GetHash("Assets/Bundle/X/a"), "v2");

    // Base redirects nothing, whatever the manifest says.
    LodAssetUtil::SetLodManifest(lod);
    EXPECT_EQ(LodAssetUtil::GetPath("Assets/Bundle/X/a"), "Assets/Bundle/X/a");
    LodAssetUtil::SetLodAssetType(Lod::Low);
    EXPECT_EQ(LodAssetUtil::GetDirPath(), "Assets/Bundle/LODGenerated/Low");
    EXPECT_EQ(LodAssetUtil::GetPath("Assets/Bundle/X/a"), "Assets/Bundle/LODGenerated/Low/Assets/Bundle/X/a");
    // Path c is not in the manifest, so it keeps its original path even at Low.
    EXPECT_EQ(LodAssetUtil::GetPath("Assets/Bundle/X/c"), "Assets/Bundle/X/c");
    // The bundle name is compared without its extension against the nameHash values; the second
    // name differs only in its last digit.
    EXPECT_TRUE(LodAssetUtil::HashAssetForHash("0123456789.bundle"));
    EXPECT_FALSE(LodAssetUtil::HashAssetForHash("0123456780.bundle"));
    EXPECT_TRUE(logs.Contains("[LodType] 资源数量:2"));
}

// The first Init on Android settles on Base without storing it, or the second Init could not
// choose Low for the web player. SetLodAssetType does store its value: High survives
// ResetForTests, which clears the memory, and then wins over the web player's default.
TEST_F(AssetManifestTest, StoredLevelWinsElseTheWebPlayerStartsLow) {
    LodAssetUtil::Init();
    EXPECT_EQ(LodAssetUtil::LodAssetType(), Lod::Base);
    ConfigureApplication(engine::RuntimePlatform::WebGLPlayer);
    LodAssetUtil::Init();
    EXPECT_EQ(LodAssetUtil::LodAssetType(), Lod::Low);
    LodAssetUtil::SetLodAssetType(Lod::High);
    LodAssetUtil::ResetForTests();
    LodAssetUtil::Init();
    EXPECT_EQ(LodAssetUtil::LodAssetType(), Lod::High);
}

}  // namespace
