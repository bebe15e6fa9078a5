// Launch tasks DeleteLocalFile and DownAssetLocalSave against a built CDN tree: a cold sync, a warm
// one, stale files, a corrupted file on the CDN.
#include "AtomicFile.h"
#include "DeleteLocalFileTask.h"
#include "DownAssetLocalSaveTask.h"
#include "HotUpdateFixture.h"
#include "Scripts/Asset/CdnFetch.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/LocalAssetCache.h"

#include <set>

namespace hotupdatetest {
namespace {

using zantrel::AssetManager;
using zantrel::DownAssetLocalSaveTask;

class SyncTasksTest : public HotUpdateTest {
protected:
    void SetUp() override {
        content = ZT_HOTUPDATE_FIXTURE_OUT;
        keys = ZT_HOTUPDATE_FIXTURE_KEYS;
        HotUpdateTest::SetUp();
        DownAssetLocalSaveTask::ResetStats();
        zantrel::GameServerUtil::SetServerConfig(devserver::GameInfoEndpoints::DefaultRecord().dump());
        PrepareAssets();
        UseReal({Kind::DeleteLocalFile, Kind::DownAssetLocalSave});
    }

    // A later start of the client: memory forgotten, the data folder kept.
    void Restart() {
        TearDown();
        dialogs.clear();
        ended = false;
        SetUp();
    }

    std::map<std::string, std::string> SavedManifest() const {
        std::ifstream in(AssetManager::LocalManifestPath());
        if (!in) return {};
        return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}))
            .get<std::map<std::string, std::string>>();
    }
};

TEST_F(SyncTasksTest, AColdSyncFetchesLevelZeroAndTheTextsAndAWarmOneNothing) {
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(dialogs.empty()) << dialogs[0].second;
    EXPECT_TRUE(ended);
    // Level 0: base, both assembly bundles and the DLL manifest's bundle; the level-1 pair and
    // its dependency stay on the CDN. Both texts.
    const auto saved = SavedManifest();
    EXPECT_EQ(saved.size(), 6u);
    EXPECT_TRUE(saved.contains("43df598208.bundle"));
    EXPECT_FALSE(saved.contains("ad87ac17c8.bundle"));
    EXPECT_TRUE(saved.contains("9ee8529185.csv"));
    EXPECT_EQ(DownAssetLocalSaveTask::stats().files, 6);
    EXPECT_GT(DownAssetLocalSaveTask::stats().bytes, 0u);
    EXPECT_EQ(CountLogs("需要下载的 AB 数量：4 文本数量：2 需要删除的文件数量：0"), 1u);
    EXPECT_TRUE(std::filesystem::exists(AssetManager::GetBundleLocalFilePath("43df598208.bundle")));

    Restart();
    const size_t requestsBefore = server->Log().Entries().size();
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(ended);
    EXPECT_EQ(DownAssetLocalSaveTask::stats().files, 0);
    EXPECT_EQ(CountLogs("没有需要下载的 AB 资源"), 1u);
    EXPECT_EQ(CountLogs("没有需要下载的文本"), 1u);
    EXPECT_EQ(server->Log().Entries().size(), requestsBefore);
}

// The stall limit (10 s in the client, a second here) holds for a link that stops, not for one
// that is slow: a file arriving steadily over three seconds is saved in one request, and one whose
// transfer stops part way is asked for the rest with a Range request, or whole from a server
// without Range.
TEST_F(SyncTasksTest, ASlowLinkFinishesAndABrokenOffDownloadResumes) {
    const std::string base = "/StreamingAssets/file/60799273320ead8c0ff7/43df598208.bundle";  // 310 bytes
    struct Case {
        const char* name;
        devserver::Fault fault;
        bool ranges;
        size_t requests;
        std::string secondRange;  // the Range header of the second request
        int secondStatus;
    };
    const std::vector<Case> cases = {
        {"100 bytes a second", devserver::Fault{.bytesPerSecond = 100}, true, 1, "", 0},
        {"stops after 100 bytes", devserver::Fault{.stallAfter = 100, .firstN = 1}, true, 2, "bytes=100-", 206},
        {"stops, and the server has no Range", devserver::Fault{.stallAfter = 100, .firstN = 1}, false, 2, "bytes=100-",
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start on an empty cache, the served copy kept.
        TearDown();
        dialogs.clear();
        ended = false;
        std::filesystem::remove_all(dir.path() / "data");
        SetUp();
        zantrel::CdnFetch::SetStallLimitForTests(std::chrono::milliseconds(1000));
        frameStep = 0.05;
        server->SetRanges(c.ranges);
        server->SetFault(base, c.fault);
        StartScreen();
        const bool settled = RunUntilSettled();  // the retry's pause needs game time
        ASSERT_TRUE(settled);
        ASSERT_TRUE(dialogs.empty()) << dialogs[0].second;
        EXPECT_TRUE(ended);
        std::vector<devserver::LoggedRequest> asked;
        for (auto& entry : server->Log().Entries())
            if (entry.path == base) asked.push_back(entry);
        ASSERT_EQ(asked.size(), c.requests);
        if (c.requests == 2) {
            std::string range;
            for (const auto& [name, value] : asked[1].headers)
                if (name == "Range") range = value;
            EXPECT_EQ(range, c.secondRange);
            EXPECT_EQ(asked[1].status, c.secondStatus);
        }
        const auto bytes = ReadBytes(AssetManager::GetBundleLocalFilePath("43df598208.bundle"));
        EXPECT_EQ(zantrel::ContentVerifier::ContentHash(bytes), "60799273320ead8c0ff7");
    }
}

TEST_F(SyncTasksTest, StaleCachedFilesAreDeletedOnePerFrame) {
    // Two files of an earlier content version and one whose file is already gone.
    const std::string oldBundle = "0123456789.bundle";
    const std::string oldText = "abcdefabcd.csv";
    WriteText(AssetManager::GetBundleLocalFilePath(oldBundle), "old");
    WriteText(AssetManager::GetTxtLocalFilePath(oldText), "old");
    auto& local = AssetManager::LocalManifestCache();
    local[oldBundle] = "11111111111111111111";
    local[oldText] = "22222222222222222222";
    local["fedcba9876.bundle"] = "33333333333333333333";
    UseReal({Kind::DeleteLocalFile});
    StartScreen();
    ASSERT_TRUE(Pump([&] { return screen->progress().deleteCount > 0; }));
    std::vector<int> frames;
    int lastIndex = 0;
    ASSERT_TRUE(Pump([&] {
        if (screen->progress().deleteIndex != lastIndex) {
            lastIndex = screen->progress().deleteIndex;
            frames.push_back(engine::Time::frameCount());
        }
        return ended;
    }));
    EXPECT_EQ(screen ? 3 : 0, lastIndex);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1] - frames[0], 1);
    EXPECT_EQ(frames[2] - frames[1], 1);
    EXPECT_FALSE(std::filesystem::exists(AssetManager::GetBundleLocalFilePath(oldBundle)));
    EXPECT_FALSE(std::filesystem::exists(AssetManager::GetTxtLocalFilePath(oldText)));
    const auto saved = SavedManifest();
    EXPECT_FALSE(saved.contains(oldBundle));
    EXPECT_FALSE(saved.contains(oldText));
    EXPECT_TRUE(saved.contains("fedcba9876.bundle"));  // nothing to delete: the entry stays
    EXPECT_EQ(CountLogs("[删除文件 Bundle] 0123456789.bundle 成功"), 1u);
    EXPECT_EQ(CountLogs("[删除文件 Config] abcdefabcd.csv 成功"), 1u);
}

TEST_F(SyncTasksTest, ANameThatIsNotACacheFileIsNeverTurnedIntoAPath) {
    AssetManager::LocalManifestCache()["../../escape.bundle"] = "44444444444444444444";
    UseReal({Kind::DeleteLocalFile});
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::DeleteAssetFail);
    EXPECT_EQ(dialogs[0].second, "本地资源删除失败，请重新启动游戏");
    EXPECT_EQ(screen->loadShowName(), "../../escape.bundle");
}

TEST_F(SyncTasksTest, ACorruptedFileOnTheCdnFailsTheSyncAndKeepsWhatArrived) {
    // The base bundle's bytes change on the CDN but its table entry does not.
    const auto url = zantrel::LocalAssetCache::GetCDNAssetUrl("Bundle", "43df598208.bundle");
    const std::string relative = url.substr(url.find("/StreamingAssets/") + 1);
    WriteText(dir.path() / "cdn" / relative, "tampered");
    frameStep = 1.0 / 60.0;  // the asset layer pauses 0.3 s between its tries
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::DownloadAssetFail);
    EXPECT_EQ(screen->loadShowName(), "下载失败: 43df598208.bundle");
    const auto saved = SavedManifest();
    EXPECT_FALSE(saved.contains("43df598208.bundle"));
    EXPECT_EQ(saved.size(), 3u);                          // the other level-0 bundles came through and were recorded
    EXPECT_EQ(server->Log().Count("/" + relative), 12u);  // four attempts of three tries each
}

// A write that cannot complete (a folder stands where the cached file goes) ends the sync as a
// failed save does, without a retry; the file is recorded as cached neither in memory nor on disk,
// and whatever is recorded is on disk whole.
TEST_F(SyncTasksTest, AFailedCacheWriteEndsTheSyncAndThatFileIsNotRecorded) {
    const std::string name = "43df598208.bundle";
    std::filesystem::create_directories(std::filesystem::path(AssetManager::GetBundleLocalFilePath(name)) /
                                        "in the way");
    const auto url = zantrel::LocalAssetCache::GetCDNAssetUrl("Bundle", name);
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, Error::DownloadAssetFail);
    EXPECT_EQ(screen->loadShowName(), "保存资源失败: " + name);
    EXPECT_EQ(CountLogs("[写文件失败] " + name), 1u);
    EXPECT_EQ(server->Log().Count(url.substr(url.find("/StreamingAssets/"))), 1u);
    EXPECT_FALSE(AssetManager::LocalManifestCache().contains(name));
    const auto saved = SavedManifest();
    EXPECT_FALSE(saved.contains(name));
    for (const auto& [file, hash] : saved) {
        const bool bundle = file.ends_with(".bundle") || file.ends_with(".manifest");
        const auto path = bundle ? AssetManager::GetBundleLocalFilePath(file) : AssetManager::GetTxtLocalFilePath(file);
        EXPECT_EQ(zantrel::ContentVerifier::ContentHash(ReadBytes(path)), hash) << file;
    }
}

// The start dies after some downloaded files were written but before the manifest listed them,
// with one more write cut short: the next start fetches those files again, records all of them
// and leaves no temporary file behind.
TEST_F(SyncTasksTest, AStartKilledBetweenWritesAndTheManifestIsRepairedByTheNext) {
    namespace fs = std::filesystem;
    const fs::path data = dir.path() / "data";
    const auto cacheFiles = [&] {
        std::set<std::string> names;
        for (const char* folder : {"Bundle", "Configs"}) {
            if (!fs::exists(data / folder)) continue;
            for (const auto& e : fs::recursive_directory_iterator(data / folder))
                if (e.is_regular_file() && !runtime::AtomicFile::IsTemporaryName(e.path().filename().string()))
                    names.insert(e.path().filename().string());
        }
        return names;
    };
    const auto before = cacheFiles();
    StartScreen();
    std::set<std::string> written;
    ASSERT_TRUE(Pump([&] {
        written.clear();
        for (const auto& name : cacheFiles())
            if (!before.contains(name)) written.insert(name);
        return !written.empty();
    }));
    const auto listed = SavedManifest();
    for (const auto& name : written) EXPECT_FALSE(listed.contains(name)) << name;
    const fs::path cutShort = data / "Bundle" / "43" / "43df598208.bundle.tmp-0123456789abcdef0123456789abcdef";
    WriteText(cutShort, "half a bundle");
    fs::last_write_time(cutShort, fs::file_time_type::clock::now() - std::chrono::hours(1));

    Restart();  // what is queued for the main thread is lost with the process
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(dialogs.empty()) << dialogs[0].second;
    EXPECT_TRUE(ended);
    const auto saved = SavedManifest();
    EXPECT_EQ(saved.size(), 6u);
    for (const auto& name : written) {
        ASSERT_TRUE(saved.contains(name)) << name;
        const auto url = zantrel::LocalAssetCache::GetCDNAssetUrl(name.ends_with(".csv") ? "Configs" : "Bundle", name);
        EXPECT_EQ(server->Log().Count(url.substr(url.find("/StreamingAssets/"))), 1u) << name;
    }
    for (const auto& [file, hash] : saved) {
        const auto path = file.ends_with(".csv") ? AssetManager::GetTxtLocalFilePath(file)
                                                 : AssetManager::GetBundleLocalFilePath(file);
        EXPECT_EQ(zantrel::ContentVerifier::ContentHash(ReadBytes(path)), hash) << file;
    }
    EXPECT_FALSE(fs::exists(cutShort));
}

}  // namespace
}  // namespace hotupdatetest
