#include "ContentFixture.h"

#include "BundleNaming.h"
#include "ContentBuilder.h"
#include "ContentError.h"
#include "ContentSigner.h"
#include "Content/AssetBundle.h"
#include "Content/TextAsset.h"
#include "Ed25519.h"
#include "Hash.h"
#include "PathHashTable.h"
#include "Scripts/Utils/HashUtil.h"

#include <set>

using namespace engine;
using content::BundleNaming;
using content::ContentBuilder;
using content::PathHashTable;
using contenttest::ReadBytes;
using contenttest::WriteText;
using zantrel::HashUtil;
namespace fs = std::filesystem;

namespace {

// Built by CMake (zt_build_content) from fixtures/basic.
const fs::path kBuilt = ZT_CONTENT_FIXTURE_OUT;
const fs::path kKeys = ZT_CONTENT_FIXTURE_KEYS;
const fs::path kSource = ZT_CONTENT_FIXTURE_SRC;

std::map<std::string, std::string> BaseTable() {
    auto t = PathHashTable::Decode(ReadBytes(kBuilt / "StreamingAssets/index/base"));
    EXPECT_TRUE(t);
    return t ? t->ToHexMap() : std::map<std::string, std::string>{};
}

// The client's URL for a relative path: its own record first, else its folder's.
std::optional<fs::path> CdnPath(const std::map<std::string, std::string>& table, const std::string& folder,
                                const std::string& name, bool preferTree = false) {
    const std::string rel = BundleNaming::RelativePath(folder, name);
    const std::string dir = rel.substr(0, rel.rfind('/'));
    auto file = table.find(HashUtil::GetSHA1HashForDic(rel));
    auto tree = table.find(HashUtil::GetSHA1HashForDic(dir));
    if (!preferTree && file != table.end()) return kBuilt / "StreamingAssets/file" / file->second / name;
    if (tree != table.end()) return kBuilt / "StreamingAssets/tree" / tree->second / name;
    return std::nullopt;
}

class ContentBuilderTest : public contenttest::PlayerTest {};

TEST_F(ContentBuilderTest, BuiltTemplateOpensFromTheCdnTreeAndInstantiates) {
    const auto table = BaseTable();
    const std::string bundleName = *BundleNaming().GetAssetBundleName("Assets/Bundle/Base/Main.prefab");
    EXPECT_EQ(bundleName, "43df598208.bundle");
    auto path = CdnPath(table, "Bundle", bundleName);
    ASSERT_TRUE(path);
    auto bundle = AssetBundle::LoadFromFile(*path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), bundleName);

    // The template refers to a data asset in another bundle: load the dependency as the client would.
    auto settingsBundle = AssetBundle::LoadFromFile(
        *CdnPath(table, "Bundle", *BundleNaming().GetAssetBundleName("Assets/Bundle/Configs/Settings.asset")));
    ASSERT_TRUE(settingsBundle);

    auto tpl = bundle->LoadAsset<Template>("Main.prefab");
    ASSERT_TRUE(tpl);
    auto go = Template::Instantiate(tpl);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Main(Clone)");
    auto hand = go->transform()->Find("Arm/Hand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->gameObject()->GetComponent<contenttest::Label>()->text, "hello");
    auto spinner = go->GetComponent<contenttest::Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->speed, 2.5f);
    EXPECT_EQ(spinner->target, hand->gameObject());
    auto settings = std::dynamic_pointer_cast<contenttest::GameSettings>(spinner->settings);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title, "Grintax");
    EXPECT_EQ(spinner->sibling, bundle->LoadAsset("UIRoot"));
}

TEST_F(ContentBuilderTest, ManifestsDescribeTheBuild) {
    const auto table = BaseTable();
    auto manifestPath = CdnPath(table, "Bundle", "6e8a43f16b.manifest");
    ASSERT_TRUE(manifestPath);
    auto bytes = ReadBytes(*manifestPath);
    auto bundle = AssetBundle::LoadFromMemory(bytes);
    ASSERT_TRUE(bundle);
    auto manifest = bundle->LoadAsset<DataAsset>("AssetManifest");
    ASSERT_TRUE(manifest);
    const auto& m = manifest->data();
    EXPECT_EQ(manifest->type(), "AssetManifest");
    ASSERT_EQ(m["BundleKeys"].size(), m["BundleValues"].size());
    std::map<std::string, runtime::Json> details;
    for (size_t i = 0; i < m["BundleKeys"].size(); ++i)
        details[m["BundleKeys"][i].get<std::string>()] = m["BundleValues"][i];

    const std::string base = "43df598208.bundle";
    const std::string settings = HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/Settings.asset") + ".bundle";
    const std::string tip = HashUtil::ComputeSHA1Hash("Assets/Bundle/UI/Tip/UITip.prefab") + ".bundle";
    ASSERT_TRUE(details.count(base) && details.count(settings) && details.count(tip));
    EXPECT_EQ(details[base]["Dependencies"], runtime::Json::array({settings})) << "found from the $asset reference";
    EXPECT_EQ(details[tip]["LoadLevel"], 2);
    EXPECT_EQ(details[tip]["LodType"], 1);
    EXPECT_EQ(details[base]["Size"],
              static_cast<int64_t>((fs::file_size(*CdnPath(table, "Bundle", base)) + 1023) / 1024));
    EXPECT_FALSE(details.count("6e8a43f16b.manifest"));
    const std::string csv = HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/Ability/Skill.csv") + ".csv";
    EXPECT_EQ(m["ConfigKeys"], runtime::Json::array({csv}));
    auto csvPath = CdnPath(table, "Configs", csv);
    ASSERT_TRUE(csvPath);
    EXPECT_EQ(ReadBytes(*csvPath), ReadBytes(kSource / "Assets/Bundle/Configs/Ability/Skill.csv"));

    const std::string dllManifestBundle = HashUtil::ComputeSHA1Hash("Assets/Bundle/Dll/DLLManifest.asset") + ".bundle";
    auto dll = AssetBundle::LoadFromFile(*CdnPath(table, "Bundle", dllManifestBundle));
    ASSERT_TRUE(dll);
    auto dm = dll->LoadAsset<DataAsset>("DLLManifest");
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->type(), "CompatibilityDLLManifest");
    EXPECT_EQ(dm->data()["AotDllNames"], runtime::Json::array({"Aot.Meta.dll"}));
    EXPECT_EQ(dm->data()["HotDllNames"], runtime::Json::array({"Zantrel.Grintax.Main.dll"}));
    auto aot = AssetBundle::LoadFromFile(*CdnPath(table, "Bundle", "2a32370830.bundle"));
    ASSERT_TRUE(aot);
    auto module = aot->LoadAsset<TextAsset>("Aot.Meta.dll");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->bytes(), ReadBytes(kSource / "Assets/Bundle/Dll/AotDll/Aot.Meta.dll"));
}

TEST_F(ContentBuilderTest, EveryFileIsListedByItselfAndByItsFolder) {
    const auto table = BaseTable();
    const auto summary = *runtime::ParseJson(contenttest::ReadText(kBuilt / "content-build.json"));
    std::map<std::string, std::map<std::string, std::string>> folders;
    size_t files = 0;
    for (const auto& [rel, info] : summary["files"].items()) {
        ++files;
        const std::string name = rel.substr(rel.rfind('/') + 1);
        const std::string folder = rel.substr(0, rel.find('/'));
        auto own = CdnPath(table, folder, name);
        auto byTree = CdnPath(table, folder, name, true);
        ASSERT_TRUE(own && byTree) << rel;
        const auto bytes = ReadBytes(*own);
        EXPECT_EQ(bytes, ReadBytes(*byTree)) << rel;
        const auto sha = runtime::Sha256(bytes);
        EXPECT_EQ(table.at(HashUtil::ComputeSHA1Hash(rel)), runtime::ToHex(std::span<const uint8_t>(sha.data(), 10)))
            << rel;
        folders[rel.substr(0, rel.rfind('/'))][name] = table.at(HashUtil::ComputeSHA1Hash(rel));
    }
    EXPECT_EQ(files, 9u);
    for (const auto& [dir, listing] : folders) {
        std::string text;
        for (const auto& [name, hash] : listing) text += name + "\t" + hash + "\n";
        const auto sha = runtime::Sha256(text);
        EXPECT_EQ(table.at(HashUtil::ComputeSHA1Hash(dir)), runtime::ToHex(std::span<const uint8_t>(sha.data(), 10)))
            << dir;
    }
    EXPECT_EQ(table.size(), files + folders.size());
    EXPECT_EQ(ReadBytes(kBuilt / "StreamingAssets/index/base").size(), table.size() * 15);
    EXPECT_TRUE(ReadBytes(kBuilt / "StreamingAssets/diff/base-d1").empty());
}

TEST_F(ContentBuilderTest, SignedTableVerifiesAndAFlippedByteDoesNot) {
    auto key = runtime::Ed25519::KeyFromText(contenttest::ReadText(kKeys / "content.pub"));
    ASSERT_TRUE(key);
    for (const char* table : {"StreamingAssets/index/base", "StreamingAssets/diff/base-d1"}) {
        auto data = ReadBytes(kBuilt / table);
        auto sig = ReadBytes(kBuilt / (std::string(table) + ".sig"));
        ASSERT_EQ(sig.size(), 64u);
        EXPECT_TRUE(content::ContentSigner::Verify(*key, data, sig)) << table;
        auto badSig = sig;
        badSig[10] ^= 0x01;
        EXPECT_FALSE(content::ContentSigner::Verify(*key, data, badSig)) << table;
        if (!data.empty()) {
            data[data.size() / 2] ^= 0x01;
            EXPECT_FALSE(content::ContentSigner::Verify(*key, data, sig)) << table;
        }
    }
    auto other = runtime::Ed25519::GenerateKeyPair();
    EXPECT_FALSE(content::ContentSigner::Verify(other.publicKey, ReadBytes(kBuilt / "StreamingAssets/index/base"),
                                                ReadBytes(kBuilt / "StreamingAssets/index/base.sig")));
}

TEST(BundleNamingTest, NamesFollowTheClient) {
    BundleNaming naming;
    struct Case {
        const char* url;
        const char* bundle;
    };
    const Case cases[] = {
        {"Assets/Bundle/Base/Main.prefab", "43df598208.bundle"},
        {"Assets/Bundle/Base/UIRoot.prefab", "43df598208.bundle"},
        {"Assets/Bundle/Dll/AotDll/A.dll", "2a32370830.bundle"},
    };
    for (const auto& c : cases) EXPECT_EQ(naming.GetAssetBundleName(c.url), c.bundle) << c.url;
    // The package test is case-sensitive, so this has a bundle of its own like any other asset.
    EXPECT_EQ(naming.GetAssetBundleName("assets/bundle/base/Lower.prefab"),
              HashUtil::ComputeSHA1Hash("assets/bundle/base/Lower.prefab") + ".bundle");
    EXPECT_EQ(naming.GetAssetBundleName("Assets/Bundle/GamePlay/Hero.prefab"),
              HashUtil::ComputeSHA1Hash("Assets/Bundle/GamePlay/Hero.prefab") + ".bundle");
    EXPECT_FALSE(naming.GetAssetBundleName("Assets/Lod/Low/Assets/Bundle/Base/Main.prefab"))
        << "contains without beginning";
    EXPECT_EQ(BundleNaming::ManifestBundleName(), "6e8a43f16b.manifest");
    EXPECT_EQ(BundleNaming::TextFileName("Assets/Bundle/Configs/A.txt"),
              HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/A.txt") + ".csv");
    EXPECT_EQ(BundleNaming::SubFolder("ABcdef.bundle"), "ab");
    EXPECT_EQ(BundleNaming::SubFolder("abcdef.bundle"), "ab");
    EXPECT_EQ(BundleNaming::SubFolder("a"), "00");
    EXPECT_EQ(BundleNaming::SubFolder(""), "00");
    EXPECT_EQ(BundleNaming::RelativePath("Bundle", "43df598208.bundle"), "Bundle/43/43df598208.bundle");
}

TEST(PathHashTableTest, FormatAndDiff) {
    PathHashTable t;
    ASSERT_TRUE(t.SetHex("43df598208", "00112233445566778899"));
    ASSERT_TRUE(t.SetHex("2a32370830", "aabbccddeeff00112233"));
    EXPECT_FALSE(t.SetHex("43df5982", "00112233445566778899"));
    const auto bytes = t.Encode();
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(runtime::ToHex(bytes),
              "2a32370830aabbccddeeff00112233"
              "43df59820800112233445566778899");
    EXPECT_TRUE(PathHashTable::Decode({}));
    for (size_t n : {14u, 16u, 29u}) EXPECT_FALSE(PathHashTable::Decode(std::span(bytes.data(), n))) << n;

    PathHashTable next = t;
    ASSERT_TRUE(next.SetHex("43df598208", "ffffffffffffffffffff"));
    ASSERT_TRUE(next.SetHex("1111111111", "22222222222222222222"));
    EXPECT_EQ(next.DiffAgainst(t).ToHexMap(),
              (std::map<std::string, std::string>{{"1111111111", "22222222222222222222"},
                                                  {"43df598208", "ffffffffffffffffffff"}}));
}

// In-process builds of small folders.
class BuilderRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        src = tmp.path() / "src";
        keys = tmp.path() / "keys";
        ASSERT_TRUE(content::ContentSigner::GenerateKeyPair(keys));
        EXPECT_FALSE(content::ContentSigner::GenerateKeyPair(keys)) << "an existing pair is kept";
        WriteText(src / "content.json", "{}");
        WriteText(src / "Assets/Bundle/Base/Main.prefab.json", R"({"name":"Main"})");
        WriteText(src / "Assets/Bundle/GamePlay/Hero.prefab.json", R"({"name":"Hero"})");
    }
    content::BuildOptions Options(const std::string& out) {
        content::BuildOptions o;
        o.contentDir = src;
        o.outDir = tmp.path() / out;
        o.keyDir = keys;
        return o;
    }
    std::string BuildError(const content::BuildOptions& o) {
        try {
            ContentBuilder::Build(o);
        } catch (const content::ContentError& e) {
            return e.what();
        }
        return "(built)";
    }
    contenttest::TempDir tmp;
    fs::path src, keys;
};

TEST_F(BuilderRunTest, SameInputSameBytes) {
    ContentBuilder::Build(Options("a"));
    ContentBuilder::Build(Options("b"));
    EXPECT_EQ(ReadBytes(tmp.path() / "a/StreamingAssets/index/base"),
              ReadBytes(tmp.path() / "b/StreamingAssets/index/base"));
    EXPECT_FALSE(ReadBytes(tmp.path() / "a/StreamingAssets/index/base").empty());
}

TEST_F(BuilderRunTest, RefusesTwoAssetsWithOneFileNameInABundle) {
    WriteText(src / "Assets/Bundle/Base/Sub/Main.prefab.json", R"({"name":"Other"})");
    const std::string error = BuildError(Options("out"));
    EXPECT_NE(error.find("Assets/Bundle/Base/Main.prefab"), std::string::npos) << error;
    EXPECT_NE(error.find("Assets/Bundle/Base/Sub/Main.prefab"), std::string::npos) << error;
    EXPECT_NE(error.find("same file name"), std::string::npos) << error;
}

TEST_F(BuilderRunTest, RefusesBrokenInput) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"content.json", R"({"bundel":{}})", "unknown member \"bundel\""},
        {"content.json", R"({"bundles":{"Assets/Bundle/Nothing":{}}})", "no asset is in that bundle"},
        {"content.json", R"({"dll":{"aot":["Missing.dll"]}})", "Missing.dll"},
        {"content.json", R"({"bundles":{"Assets/Bundle/Base":{"lodType":"Ultra"}}})", "lodType"},
        {"Assets/Bundle/GamePlay/Bad.prefab.json", R"({"children":3})", "Bad.prefab.json"},
        {"Assets/Bundle/GamePlay/Bad.asset.json", R"({"speed":1})", "\"type\""},
        {"Assets/Bundle/GamePlay/Ref.prefab.json",
         R"({"components":[{"type":"X","fields":{"a":{"$asset":"Assets/Gone.asset"}}}]})", "Assets/Gone.asset"},
        {"Assets/Lod/Assets/Bundle/Base/Main.prefab.json", R"({})", "cannot name its bundle"},
    };
    for (const auto& c : cases) {
        contenttest::TempDir again;
        fs::copy(src, again.path() / "src", fs::copy_options::recursive);
        WriteText(again.path() / "src" / c.file, c.text);
        auto o = Options("out");
        o.contentDir = again.path() / "src";
        const std::string error = BuildError(o);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
    }
    auto o = Options("out");
    o.baseName = "../escape";
    EXPECT_NE(BuildError(o).find("not a plain file name"), std::string::npos);
    o = Options("out");
    o.keyDir = tmp.path() / "nokeys";
    EXPECT_NE(BuildError(o).find("no private key"), std::string::npos);
}

TEST_F(BuilderRunTest, RefusesAFileAboveWhatAClientDownloadsNamingIt) {
    WriteText(src / "Assets/Bundle/Configs/Game/Big.csv", "id\n" + std::string(64u * 1024u * 1024u, '1') + "\n");
    const std::string error = BuildError(Options("out"));
    EXPECT_NE(error.find("Configs/"), std::string::npos) << error.substr(0, 300);
    EXPECT_NE(error.find("above the 64 MiB"), std::string::npos) << error.substr(0, 300);
    EXPECT_FALSE(fs::exists(tmp.path() / "out/StreamingAssets/index/base"));
}

TEST_F(BuilderRunTest, DiffListsWhatChangedSinceThePreviousBase) {
    ContentBuilder::Build(Options("v1"));
    const fs::path previous = tmp.path() / "v1/StreamingAssets/index/base";
    WriteText(src / "Assets/Bundle/GamePlay/Hero.prefab.json", R"({"name":"Hero","layer":3})");
    auto o = Options("v1");  // publish into the same tree
    o.diffName = "d2";
    o.previousTable = tmp.path() / "base-v1";
    fs::copy_file(previous, o.previousTable);
    const auto result = ContentBuilder::Build(o);

    EXPECT_EQ(ReadBytes(previous), ReadBytes(o.previousTable)) << "the published base stays";
    auto diff = PathHashTable::Decode(ReadBytes(tmp.path() / "v1/StreamingAssets/diff/base-d2"));
    ASSERT_TRUE(diff);
    const std::string hero = HashUtil::ComputeSHA1Hash("Assets/Bundle/GamePlay/Hero.prefab") + ".bundle";
    const std::string rel = BundleNaming::RelativePath("Bundle", hero);
    const auto map = diff->ToHexMap();
    std::set<std::string> keysSeen;
    for (const auto& [k, v] : map) keysSeen.insert(k);
    // The hero bundle, its folder, and the manifest (whose sizes and its folder change with it) at most.
    EXPECT_TRUE(keysSeen.count(HashUtil::ComputeSHA1Hash(rel)));
    EXPECT_TRUE(keysSeen.count(HashUtil::ComputeSHA1Hash(rel.substr(0, rel.rfind('/')))));
    EXPECT_FALSE(keysSeen.count(HashUtil::ComputeSHA1Hash("Bundle/43/43df598208.bundle")))
        << "unchanged bundles are not in the diff";
    // Old and new files are both on the CDN, so clients on either table find theirs.
    const auto newHash = map.at(HashUtil::ComputeSHA1Hash(rel));
    EXPECT_TRUE(fs::exists(tmp.path() / "v1/StreamingAssets/file" / newHash / hero));
    auto base = PathHashTable::Decode(ReadBytes(previous))->ToHexMap();
    EXPECT_TRUE(fs::exists(tmp.path() / "v1/StreamingAssets/file" / base.at(HashUtil::ComputeSHA1Hash(rel)) / hero));
    EXPECT_EQ(result.summary["diffTable"], "StreamingAssets/diff/base-d2");
}

}  // namespace
