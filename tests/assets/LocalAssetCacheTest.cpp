/*
 * Checks the client's disk cache without a server: the Bundle and Configs folders, and a JSON
 * manifest that maps cached file names to hash strings. InitSaveLocalPath reads the manifest into
 * a map in memory, saving an asset writes a file and adds an entry, and SaveLocalManifest or its
 * background form writes the map back. The tests plant and read the files directly, to see what
 * the next start would find.
 */
#include "AssetTestFixture.h"

#include "Content/TextAsset.h"
#include "Json.h"

#include <csignal>
#include <sys/resource.h>

using namespace zantrel;
using assettest::AssetTest;
using assettest::Bytes;
using assettest::ReadBytes;
using assettest::WriteText;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
    auto b = ReadBytes(p);
    return std::string(b.begin(), b.end());
}

class LocalAssetCacheTest : public AssetTest {
protected:
    fs::path ManifestFile() const { return DataDir() / "local_asset_manifest.json"; }
};

TEST_F(LocalAssetCacheTest, InitCreatesTheRootsAndReadsOnlyValidEntries) {
    // Two of the four entries survive: "../../etc.bundle" is not a plain cache name, and the last
    // one's value is a number instead of a string.
    WriteText(ManifestFile(), R"({"0123456789.bundle": "aaaaaaaaaaaaaaaaaaaa", "../../etc.bundle": "b",
                                "abcdefabcd.csv": "cccccccccccccccccccc", "0000000000.csv": 5})");
    AssetManager::InitSaveLocalPath();
    EXPECT_TRUE(fs::is_directory(DataDir() / "Bundle"));
    EXPECT_TRUE(fs::is_directory(DataDir() / "Configs"));
    EXPECT_EQ(AssetManager::LocalManifestCache(),
              (std::map<std::string, std::string>{{"0123456789.bundle", "aaaaaaaaaaaaaaaaaaaa"},
                                                  {"abcdefabcd.csv", "cccccccccccccccccccc"}}));
    EXPECT_TRUE(AssetManager::BaseManifestCache().empty());
    EXPECT_TRUE(logs.Contains("缓存资源数量：2"));

    // The first text does not parse; the second parses but is not an object. The map still holds
    // two entries at this point, so a failed read must also empty it.
    for (const char* text : {"not json", "[1, 2]"}) {
        WriteText(ManifestFile(), text);
        AssetManager::InitSaveLocalPath();
        EXPECT_TRUE(AssetManager::LocalManifestCache().empty()) << text;
        EXPECT_TRUE(logs.Contains("读取本地 Manifest 失败", engine::LogType::Error));
    }
    // A JSON null counts as an empty manifest, not as an error. The logs are cleared because the
    // loop above left that very message in them.
    WriteText(ManifestFile(), "null");
    logs.Clear();
    AssetManager::InitSaveLocalPath();
    EXPECT_TRUE(AssetManager::LocalManifestCache().empty());
    EXPECT_FALSE(logs.Contains("读取本地 Manifest 失败"));
}

TEST_F(LocalAssetCacheTest, SavesGoIntoTheCacheFoldersOnlyUnderValidNames) {
    AssetManager::InitSaveLocalPath();
    // The table lists the bundle by its full path but the text just by its folder. The entries
    // recorded below show both lookups: the bundle gets its own value, the text its folder's.
    auto table = std::make_shared<DirHashMap>();
    (*table)[HashUtil::ComputeSHA1Hash("Bundle/01/0123456789.bundle")] = "aaaaaaaaaaaaaaaaaaaa";
    (*table)[HashUtil::ComputeSHA1Hash("Configs/ab")] = "bbbbbbbbbbbbbbbbbbbb";
    AssetManager::SetServerDirHashMap(table);

    EXPECT_TRUE(AssetManager::SaveDownloadedAsset("0123456789.bundle", Bytes("bundle bytes")));
    EXPECT_EQ(ReadText(DataDir() / "Bundle/01/0123456789.bundle"), "bundle bytes");
    EXPECT_EQ(AssetManager::LocalManifestCache().at("0123456789.bundle"), "aaaaaaaaaaaaaaaaaaaa");
    EXPECT_TRUE(AssetManager::SaveDownloadedTxt("abcdefabcd.csv", engine::TextAsset::FromText("t", "a,b")));
    EXPECT_EQ(ReadText(DataDir() / "Configs/ab/abcdefabcd.csv"), "a,b");
    EXPECT_EQ(AssetManager::LocalManifestCache().at("abcdefabcd.csv"), "bbbbbbbbbbbbbbbbbbbb");

    // Two names climb out of the folder and the third has an ending the cache does not take. Each
    // must fail before it leaves a file or an entry.
    for (const char* bad : {"../../escape.bundle", "../0123456789.bundle", "0123456789.so"}) {
        EXPECT_FALSE(AssetManager::SaveDownloadedAsset(bad, Bytes("x"))) << bad;
        EXPECT_FALSE(AssetManager::LocalManifestCache().contains(bad));
    }
    EXPECT_FALSE(fs::exists(dir.path() / "escape.bundle"));
    EXPECT_FALSE(fs::exists(DataDir() / "escape.bundle"));
    EXPECT_EQ(CountLogs("[写文件失败]"), 3u);

    ASSERT_TRUE(AssetManager::SaveLocalManifest());
    const auto json = runtime::Json::parse(ReadText(ManifestFile()));
    EXPECT_EQ(json.at("0123456789.bundle"), "aaaaaaaaaaaaaaaaaaaa");
    // Two entries, so the refused names did not reach the saved manifest either.
    EXPECT_EQ(json.size(), 2u);
}

TEST_F(LocalAssetCacheTest, ABundleSaveWritesTheManifestAtMostEveryTenSeconds) {
    AssetManager::InitSaveLocalPath();  // at time 0
    // Reckoned at 60 frames a second this is about 9 s, inside the ten-second limit; the 90 frames
    // further down bring it to about 10.5 s.
    player->RunFrames(9 * 60);          // game time advances by at most a few frames' worth per frame
    ASSERT_TRUE(AssetManager::SaveDownloadedAsset("0123456789.bundle", Bytes("a")));
    EXPECT_FALSE(fs::exists(ManifestFile()));
    player->RunFrames(90);
    ASSERT_TRUE(AssetManager::SaveDownloadedAsset("0123456780.bundle", Bytes("b")));
    ASSERT_TRUE(fs::exists(ManifestFile()));
    // Both bundles are listed: the entry whose save came too early stayed in memory and went out
    // with the next write.
    EXPECT_EQ(runtime::Json::parse(ReadText(ManifestFile())).size(), 2u);
}

TEST_F(LocalAssetCacheTest, AnInterruptedManifestWriteLeavesTheOldManifestReadable) {
    AssetManager::InitSaveLocalPath();
    AssetManager::LocalManifestCache()["0123456789.bundle"] = "aaaaaaaaaaaaaaaaaaaa";
    ASSERT_TRUE(AssetManager::SaveLocalManifest());
    const std::string before = ReadText(ManifestFile());

    // Each entry takes about 40 bytes, so 200 make some 8000, far over the 512-byte limit set
    // below, while the old manifest with its single entry is well under it.
    for (int i = 0; i < 200; ++i)
        AssetManager::LocalManifestCache()[fmt::format("{:010x}.csv", i)] = "cccccccccccccccccccc";
    {
        // The file-size limit cuts the write short, as a full disk or a killed process would.
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write fails with an error that the code under test can report.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
        // put back without special rights.
        struct rlimit small = old;
        small.rlim_cur = 512;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked after the limit is restored, so that nothing else the
        // process writes is cut at 512 bytes.
        const bool saved = AssetManager::SaveLocalManifest();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(saved);
    }
    EXPECT_TRUE(logs.Contains("保存本地 Manifest 失败", engine::LogType::Error));
    EXPECT_EQ(ReadText(ManifestFile()), before);
    for (const auto& entry : fs::directory_iterator(DataDir()))  // no temporary left behind
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // Reading the disk again drops the 200 unsaved entries from memory, as a new start would, and
    // leaves the one that was saved.
    AssetManager::InitSaveLocalPath();
    EXPECT_EQ(AssetManager::LocalManifestCache(),
              (std::map<std::string, std::string>{{"0123456789.bundle", "aaaaaaaaaaaaaaaaaaaa"}}));
}

// A background save writes the text of the moment it was asked for, never wins over a later save,
// and reports a failed write on the main thread.
TEST_F(LocalAssetCacheTest, ABackgroundSaveWritesItsOwnMomentAndNeverBringsBackAnOlderText) {
    AssetManager::InitSaveLocalPath();
    // A reference to the live map, so each change made through it is what the next save sees.
    auto& local = AssetManager::LocalManifestCache();
    local["0123456789.bundle"] = "aaaaaaaaaaaaaaaaaaaa";
    AssetManager::SaveLocalManifestInBackground();
    local["0123456780.bundle"] = "bbbbbbbbbbbbbbbbbbbb";  // after the save was asked for
    LocalAssetCache::WaitForManifestWrites();
    EXPECT_EQ(runtime::Json::parse(ReadText(ManifestFile())).size(), 1u);

    // In the first round the background save has three entries and the one after it four. If the
    // older text landed last, the file would show three. The rounds repeat this because the order
    // of the two writes depends on timing.
    for (int round = 0; round < 5; ++round) {
        local[fmt::format("{:010x}.csv", round)] = "cccccccccccccccccccc";
        AssetManager::SaveLocalManifestInBackground();  // may begin before or after the next save
        local[fmt::format("{:010x}.csv", round + 100)] = "dddddddddddddddddddd";
        ASSERT_TRUE(AssetManager::SaveLocalManifest());
        LocalAssetCache::WaitForManifestWrites();
        EXPECT_EQ(runtime::Json::parse(ReadText(ManifestFile())).size(), local.size()) << round;
    }

    // The file has to go first, since a folder can't be created under a path that is a file.
    fs::remove(ManifestFile());
    fs::create_directories(ManifestFile() / "in-the-way");  // the rename over it fails
    logs.Clear();
    AssetManager::SaveLocalManifestInBackground();
    LocalAssetCache::WaitForManifestWrites();
    EXPECT_FALSE(logs.Contains("保存本地 Manifest 失败"));  // not on the writer's thread
    // The failure is known once the wait returns, but its log line appears with the main thread's
    // next frame.
    player->RunFrames(1);
    EXPECT_TRUE(logs.Contains("保存本地 Manifest 失败", engine::LogType::Error));
}

TEST_F(LocalAssetCacheTest, OnTheWebPlayerSavesSucceedAndWriteNothing) {
    // Set before InitSaveLocalPath, which must see the web platform to leave the folders
    // uncreated.
    ConfigureApplication(engine::RuntimePlatform::WebGLPlayer);
    AssetManager::InitSaveLocalPath();
    EXPECT_TRUE(AssetManager::BundleDownloadRoot().empty());
    // Nothing is stored, yet the answer is true, so callers don't take the lack of a disk cache
    // for a failed save.
    EXPECT_TRUE(AssetManager::SaveDownloadedAsset("0123456789.bundle", Bytes("a")));
    EXPECT_TRUE(AssetManager::SaveDownloadedTxt("abcdefabcd.csv", engine::TextAsset::FromText("t", "x")));
    EXPECT_TRUE(AssetManager::SaveLocalManifest());
    EXPECT_FALSE(fs::exists(DataDir() / "Bundle"));
    EXPECT_FALSE(fs::exists(ManifestFile()));
}

}  // namespace
