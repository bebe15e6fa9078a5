/*
 * Drives the asset client end to end against a local HTTP server and checks which files it asks
 * for, which bytes it refuses, and what ends up in the disk cache. SetUp serves a private copy of
 * the content tree and points the client at it; each test then calls Start, which installs the
 * signed table and the bundle manifest that the loads rely on. Loads that need the server answer
 * while frames run, so a test pumps until a callback has set its flag or pointer. Restart plays a
 * second run over the same disk.
 */
#include "AssetTestFixture.h"

#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Utils/AssetManifest.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"
#include "Scripts/Utils/DirHashTable.h"

#include "Content/Template.h"
#include "Content/TextAsset.h"
#include "Server.h"

#include <algorithm>

using namespace zantrel;
using assettest::AssetTest;
using assettest::ReadBytes;
using assettest::TemplateBundle;
using assettest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Built by CMake (zt_build_content) from fixtures/cdn.
const fs::path kBuilt = ZT_ASSETS_FIXTURE_OUT;
const fs::path kKeys = ZT_ASSETS_FIXTURE_KEYS;

// The first two characters also name the folder: this bundle is listed in the table under the hash
// of "Bundle/43/43df598208.bundle".
constexpr const char* kBase = "43df598208.bundle";
constexpr const char* kAot = "2a32370830.bundle";
const std::string kMainKey = "Assets/Bundle/Base/Main.prefab";

std::string BundleOf(const std::string& url) { return AssetManager::GetAssetBundleName(url); }

// The client against the devserver serving a copy of the built CDN tree.
class CdnLoadTest : public AssetTest {
protected:
    // The copy lets a test overwrite served files without changing the build output that other
    // tests start from.
    void SetUp() override {
        AssetTest::SetUp();
        // fs::copy creates the target folder itself but not a missing parent, so "cdn" has to
        // exist first.
        fs::create_directories(dir.path() / "cdn");
        fs::copy(kBuilt / "StreamingAssets", dir.path() / "cdn" / "StreamingAssets", fs::copy_options::recursive);
        devserver::ServerOptions options;
        options.content = dir.path() / "cdn";
        server.emplace(options);
        server->Start();
        Configure();
    }
    // The server stops first, while the folder it serves and the base fixture's state are still
    // there.
    void TearDown() override {
        server.reset();
        AssetTest::TearDown();
    }

    // Kept apart from SetUp because Restart needs it again after its resets. The provider asks the
    // server for its URL on each call instead of holding a copy.
    void Configure() {
        AssetSettings::SetCdnUrlProvider([this] { return server->Url(""); });
        auto pub = ReadBytes(kKeys / "content.pub");
        ASSERT_TRUE(AssetSettings::SetContentPublicKey(std::string(pub.begin(), pub.end())));
    }

    // What the launch tasks do before anything loads: cache, signed table, bundle manifest.
    void Start() {
        AssetManager::InitSaveLocalPath();
        AssetManager::ClientInit();
        auto map = std::make_shared<DirHashMap>();
        // The optional keeps "no answer yet" apart from "answered false", so a refused table ends
        // the wait and fails on the check after it.
        std::optional<bool> read;
        engine::Routines::Start(DirHashTable::GetServerAB(server->Url("/StreamingAssets/index/base"),
                                                          DirHashTable::Kind::Base, map, [&](bool ok) { read = ok; }));
        ASSERT_TRUE(Pump([&] { return read.has_value(); }));
        ASSERT_TRUE(*read);
        // A copy for later: Restart(false) hands it back to the client without asking the server,
        // and the unlisted code bundle test takes one entry out of its own copy.
        table = *map;
        // Loads look their path up in this map and fail at once when it is not listed, so it is
        // installed before the first load.
        AssetManager::SetServerDirHashMap(map);
        bool loaded = false;
        // The flag is set for a real manifest alone; a null answer leaves it false and shows up as
        // a failed wait.
        AssetManager::LoadBundleManifest([&](std::shared_ptr<AssetManifest> m) { loaded = m != nullptr; });
        ASSERT_TRUE(Pump([&] { return loaded; }));
    }

    // A new run of the client: memory forgotten, the disk kept.
    void Restart(bool withNetwork = true) {
        // Configure comes after both resets, so the URL provider and the public key are in place
        // whatever the resets cleared.
        AssetManager::ResetForTests();
        HashUtil::ResetForTests();
        Configure();
        if (withNetwork) return Start();
        // The offline path reuses the table of the last Start, so a Start must have succeeded
        // before. It does not load the bundle manifest itself.
        AssetManager::InitSaveLocalPath();
        AssetManager::ClientInit();
        AssetManager::SetServerDirHashMap(std::make_shared<DirHashMap>(table));
    }

    // Counts by the last part of the path: "a.bundle" matches "/Bundle/01/a.bundle" but not
    // "/Bundle/01/xa.bundle". Requests answered with an error count too, which the retry tests
    // depend on.
    size_t Requests(const std::string& name) {
        const auto entries = server->Log().Entries();
        return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e.path.size() > name.size() && e.path.ends_with("/" + name);
        }));
    }

    // Cuts the server's base URL off, leaving a path with its leading slash, the form SetFault is
    // given.
    std::string UrlPath(const std::string& folder, const std::string& name) const {
        const std::string url = AssetManager::GetCDNAssetUrl(folder, name);
        return url.substr(server->Url("").size());
    }
    // The leading slash is dropped because joining an absolute path with "/" would discard the
    // left side and point outside the test's folder.
    fs::path Served(const std::string& folder, const std::string& name) const {
        return dir.path() / "cdn" / UrlPath(folder, name).substr(1);
    }
    fs::path Cached(const std::string& folder, const std::string& name) const {
        return AssetManager::GetLocalAssetUrl(folder, name);
    }

    // A null template is a valid answer, a failed load, so a separate flag says when the wait is
    // over.
    std::shared_ptr<engine::Template> LoadMainNow() {
        bool done = false;
        std::shared_ptr<engine::Template> got;
        AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) {
            got = t;
            done = true;
        });
        // EXPECT and not ASSERT, since a fatal assertion can't return from a function that has a
        // result.
        EXPECT_TRUE(Pump([&] { return done; }));
        return got;
    }

    std::optional<devserver::Server> server;
    DirHashMap table;
};

TEST_F(CdnLoadTest, MainLoadsFromAnEmptyCacheThenFromTheCacheWithoutARequest) {
    Start();
    auto main = LoadMainNow();
    ASSERT_TRUE(main);
    auto instance = engine::Template::Instantiate(main);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->transform()->Find("Camera"));
    EXPECT_EQ(Requests(kBase), 1u);
    EXPECT_EQ(ReadBytes(Cached("Bundle", kBase)), ReadBytes(Served("Bundle", kBase)));
    // The entry saved for the bundle is the value the server's table holds for its full path,
    // which ties the cached file to the table it was checked against.
    const auto saved = runtime::Json::parse(ReadBytes(DataDir() / "local_asset_manifest.json"));
    EXPECT_EQ(saved.at(kBase), table.at(HashUtil::ComputeSHA1Hash(std::string("Bundle/43/") + kBase)));

    Restart(false);
    // Restart(false) sends nothing itself, so an empty log at the end shows that the second load
    // lived on the disk and the kept table.
    server->Log().Clear();
    main = LoadMainNow();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name(), "Main");
    EXPECT_TRUE(server->Log().Entries().empty());
}

TEST_F(CdnLoadTest, ACorruptedFileOnTheServerIsNeverSaved) {
    Start();
    // A well-formed bundle of the right name, but not the published one.
    WriteBytes(Served("Bundle", kBase), TemplateBundle(kBase, {{kMainKey, "Impostor"}}));
    // A hash mismatch counts as a failed attempt and is tried again: three requests, three
    // mismatch logs, then a null answer. Nothing may remain on disk, in the local manifest or
    // among the loaded bundles.
    EXPECT_FALSE(LoadMainNow());
    EXPECT_EQ(Requests(kBase), 3u);
    EXPECT_EQ(CountLogs("内容哈希不一致"), 3u);
    EXPECT_TRUE(logs.Contains("[Error] AB 文件加载失败: ", engine::LogType::Error));
    EXPECT_FALSE(fs::exists(Cached("Bundle", kBase)));
    EXPECT_FALSE(AssetManager::LocalManifestCache().contains(kBase));
    EXPECT_FALSE(engine::AssetBundle::GetLoaded(kBase));
}

TEST_F(CdnLoadTest, TwoErrorsThenSuccess) {
    Start();
    devserver::Fault fault;
    fault.status = 500;
    // The first two requests for this path get the 500 and the third is served normally. That
    // makes three requests in all, with a warning after each failure: 1/3 and 2/3, but no 3/3.
    fault.firstN = 2;
    server->SetFault(UrlPath("Bundle", kBase), fault);
    ASSERT_TRUE(LoadMainNow());
    EXPECT_EQ(Requests(kBase), 3u);
    EXPECT_TRUE(logs.Contains(std::string("[远程加载失败] ") + kBase + "，重试 1/3", engine::LogType::Warning));
    EXPECT_TRUE(logs.Contains(std::string("[远程加载失败] ") + kBase + "，重试 2/3", engine::LogType::Warning));
    EXPECT_FALSE(logs.Contains("重试 3/3"));
    EXPECT_TRUE(fs::exists(Cached("Bundle", kBase)));
}

TEST_F(CdnLoadTest, AListedButMissingCacheFileIsFetchedAgain) {
    Start();
    ASSERT_TRUE(LoadMainNow());
    // Just the file goes; the manifest on disk still lists it.
    fs::remove(Cached("Bundle", kBase));
    Restart();
    // Makes sure the entry survived the restart. Without it the load would be a plain cache miss
    // and never reach the case under test.
    ASSERT_TRUE(AssetManager::LocalManifestCache().contains(kBase));
    server->Log().Clear();
    ASSERT_TRUE(LoadMainNow());
    EXPECT_TRUE(logs.Contains(std::string("[本地文件不存在] ") + kBase, engine::LogType::Warning));
    EXPECT_EQ(Requests(kBase), 1u);
    EXPECT_TRUE(fs::exists(Cached("Bundle", kBase)));
}

TEST_F(CdnLoadTest, ASharedDependencyIsFetchedOnceAndJoinedRequestsMakeOneDownload) {
    Start();
    const std::string shared = BundleOf("Assets/Bundle/GamePlay/Shared.prefab");
    // Checks the fixture first: if A did not depend on Shared, a single request for Shared would
    // prove nothing about sharing.
    ASSERT_EQ(AssetManager::manifest()->GetAllDependencies(BundleOf("Assets/Bundle/GamePlay/A.prefab")),
              std::vector<std::string>{shared});
    std::vector<std::string> names;
    // All four loads start before a frame is pumped, so they overlap: A and B around their shared
    // bundle, the two LoadMain calls around the same file.
    AssetManager::LoadGamePlayObjAsync(
        "A", [&](std::shared_ptr<engine::Template> t) { names.push_back(t ? t->name() : "-"); });
    AssetManager::LoadGamePlayObjAsync(
        "B", [&](std::shared_ptr<engine::Template> t) { names.push_back(t ? t->name() : "-"); });
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { names.push_back(t ? t->name() : "-"); });
    AssetManager::LoadMain([&](std::shared_ptr<engine::Template> t) { names.push_back(t ? t->name() : "-"); });
    ASSERT_TRUE(Pump([&] { return names.size() == 4; }));
    // The order in which the loads finish is not part of the rule, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Main", "Main"}));
    EXPECT_EQ(Requests(shared), 1u);
    EXPECT_EQ(Requests(kBase), 1u);
    EXPECT_TRUE(engine::AssetBundle::GetLoaded(shared));
}

TEST_F(CdnLoadTest, ATamperedCachedCodeBundleIsRefusedAndFetchedAgain) {
    Start();
    std::shared_ptr<engine::TextAsset> dll;
    AssetManager::LoadAotDll("Aot.Meta.dll", [&](std::shared_ptr<engine::TextAsset> t) { dll = t; });
    ASSERT_TRUE(Pump([&] { return dll != nullptr; }));
    EXPECT_EQ(dll->text(), "ELF-aot-metadata");
    const auto published = ReadBytes(Cached("Bundle", kAot));

    // A well-formed bundle carrying other code, dropped into the cache.
    engine::BundleWriter writer(kAot, engine::BundleWriter::Compression::Never);
    // Bundle name and asset path match the published bundle, so the content alone gives it away.
    writer.Add("Assets/Bundle/Dll/AotDll/Aot.Meta.dll", engine::AssetKind::Text, assettest::Bytes("ELF-evil"));
    WriteBytes(Cached("Bundle", kAot), writer.Finish());
    Restart();
    server->Log().Clear();
    // Without this the wait below would end at once on the first load's result, and its text would
    // pass the check.
    dll.reset();
    AssetManager::LoadAotDll("Aot.Meta.dll", [&](std::shared_ptr<engine::TextAsset> t) { dll = t; });
    ASSERT_TRUE(Pump([&] { return dll != nullptr; }));
    EXPECT_EQ(dll->text(), "ELF-aot-metadata");
    EXPECT_TRUE(logs.Contains(std::string("[本地代码包校验失败] ") + kAot, engine::LogType::Error));
    // One request is enough: the refused local copy leads to a single download, which then
    // replaces the file in the cache.
    EXPECT_EQ(Requests(kAot), 1u);
    EXPECT_EQ(ReadBytes(Cached("Bundle", kAot)), published);
}

TEST_F(CdnLoadTest, ACodeBundleListedOnlyByItsFolderIsRefused) {
    Start();
    auto map = std::make_shared<DirHashMap>(table);
    // Takes out the file's own entry and leaves any entry for its folder. A folder entry is enough
    // when a text is saved, as LocalAssetCacheTest shows, but code needs a hash of the file
    // itself.
    map->erase(HashUtil::ComputeSHA1Hash(std::string("Bundle/2a/") + kAot));
    AssetManager::SetServerDirHashMap(map);
    bool done = false;
    // Becomes true for a null answer alone, so code that loaded after all would fail the wait.
    AssetManager::LoadAotDll("Aot.Meta.dll", [&](std::shared_ptr<engine::TextAsset> t) { done = t == nullptr; });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(CountLogs("代码包没有文件哈希"), 3u);
    EXPECT_FALSE(fs::exists(Cached("Bundle", kAot)));
}

TEST_F(CdnLoadTest, AnUnlistedPathFailsAtOnceWithoutARequest) {
    Start();
    server->Log().Clear();
    bool answered = false;
    AssetManager::LoadGamePlayObjAsync("Nope", [&](std::shared_ptr<engine::Template> t) { answered = t == nullptr; });
    // No frame has run since the call, so the failure was answered inside it, unlike a load that
    // goes to the server.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(logs.Contains("找不到资源目录哈希：Bundle/", engine::LogType::Error));
    EXPECT_TRUE(server->Log().Entries().empty());
}

TEST_F(CdnLoadTest, TextsAreFetchedCheckedAndCachedUnderCsvNames) {
    Start();
    std::shared_ptr<engine::TextAsset> csv, txt;
    AssetManager::LoadCSV("Assets/Bundle/Configs/Ability/Skill",
                          [&](std::shared_ptr<engine::TextAsset> t) { csv = t; });
    AssetManager::LoadAssetAsync<engine::TextAsset>("Assets/Bundle/Configs/Notes", ".txt",
                                                    [&](std::shared_ptr<engine::TextAsset> t) { txt = t; });
    ASSERT_TRUE(Pump([&] { return csv && txt; }));
    EXPECT_EQ(csv->text(), "Id,Name\n1,Slash\n2,Kick\n");
    EXPECT_EQ(txt->text(), "plain notes\n");
    // The cached name is the hash of the full asset path with its real extension, then ".csv",
    // even for a .txt source.
    const std::string notes = HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/Notes.txt") + ".csv";
    EXPECT_EQ(Requests(notes), 1u);
    EXPECT_TRUE(fs::exists(Cached("Configs", notes)));
    EXPECT_TRUE(AssetManager::LocalManifestCache().contains(notes));
    EXPECT_TRUE(AssetManager::manifest()->ConfigKeys.size() == 2u);

    // A changed text on the server is refused three times.
    const std::string skill = HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/Ability/Skill.csv") + ".csv";
    assettest::WriteText(Served("Configs", skill), "Id,Name\n1,Hacked\n");
    // With the cached copy gone, the restarted client has to take the changed text from the
    // server.
    fs::remove(Cached("Configs", skill));
    Restart();
    bool failed = false;
    AssetManager::LoadCSV("Assets/Bundle/Configs/Ability/Skill",
                          [&](std::shared_ptr<engine::TextAsset> t) { failed = !t; });
    ASSERT_TRUE(Pump([&] { return failed; }));
    EXPECT_EQ(CountLogs("[Warning] 文本文件下载失败"), 3u);
    EXPECT_FALSE(fs::exists(Cached("Configs", skill)));
}

TEST_F(CdnLoadTest, RawDownloadsForTheSyncAreCheckedAndNotSaved) {
    Start();
    // Collects each request the routine hands out; one entry at the end means the first attempt
    // was good.
    std::vector<std::shared_ptr<engine::WebRequest>> started;
    std::optional<std::vector<uint8_t>> bytes;
    bool bundleDone = false, textDone = false;
    std::shared_ptr<engine::TextAsset> text;
    const std::string skill = HashUtil::ComputeSHA1Hash("Assets/Bundle/Configs/Ability/Skill.csv") + ".csv";
    AssetManager::StartLoadRoutine(AssetManager::LoadABBytes(
        kBase, [&](const std::shared_ptr<engine::WebRequest>& r) { started.push_back(r); },
        [&](std::optional<std::vector<uint8_t>> b) {
            bytes = std::move(b);
            bundleDone = true;
        }));
    AssetManager::StartLoadRoutine(AssetManager::LoadText(skill, [&](std::shared_ptr<engine::TextAsset> t) {
        text = t;
        textDone = true;
    }));
    ASSERT_TRUE(Pump([&] { return bundleDone && textDone; }));
    EXPECT_EQ(started.size(), 1u);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, ReadBytes(Served("Bundle", kBase)));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Id,Name\n1,Slash\n2,Kick\n");
    // The caller gets the bytes and the cache stays as it was: no file and no manifest entry.
    EXPECT_FALSE(fs::exists(Cached("Bundle", kBase)));
    EXPECT_FALSE(AssetManager::LocalManifestCache().contains(kBase));

    bool refused = false;
    AssetManager::StartLoadRoutine(
        AssetManager::LoadText("../../x.csv", [&](std::shared_ptr<engine::TextAsset> t) { refused = !t; }));
    // Checked without pumping: a name that climbs out of its folder is turned down before the
    // routine first waits.
    EXPECT_TRUE(refused);
}

TEST_F(CdnLoadTest, DllManifestListsTheAssembliesInOrder) {
    Start();
    std::shared_ptr<CompatibilityDLLManifest> dlls;
    AssetManager::LoadDllManifest([&](std::shared_ptr<CompatibilityDLLManifest> m) { dlls = m; });
    ASSERT_TRUE(Pump([&] { return dlls != nullptr; }));
    // These are the names LoadAotDll takes, as the code bundle tests above use them.
    EXPECT_EQ(dlls->AotDllNames, std::vector<std::string>{"Aot.Meta.dll"});
    EXPECT_EQ(dlls->HotDllNames, std::vector<std::string>{"Zantrel.Grintax.Main.dll"});
}

}  // namespace
