// The real client against faults a phone and a network bring: cached files damaged on disk, a
// flaky bundle manifest, a damaged table on the CDN, a signed manifest naming a bundle outside the
// cache, addresses that must not reach the log raw, a server list that may not be used, a data
// folder that cannot be written.
#include <gtest/gtest.h>

#include "ClientStartupFixture.h"
#include "Content/BundleReader.h"
#include "Content/BundleWriter.h"
#include "Ed25519.h"
#include "Hash.h"

#include <nlohmann/json.hpp>

namespace {

using namespace clientstartup;

class StartupFaultsTest : public ClientStartupTest {
protected:
    nlohmann::json Build() const { return nlohmann::json::parse(ReadText(dir / "cdn" / "content-build.json")); }

    // The CDN path of a built file, e.g. "/StreamingAssets/file/<hash>/<name>".
    std::string CdnPath(const std::string& relativePath) const {
        return "/" + Build().at("files").at(relativePath).at("url").get<std::string>();
    }
    std::string ManifestPath() const {
        const std::string name = Build().at("manifest").get<std::string>();
        return CdnPath("Bundle/" + name.substr(0, 2) + "/" + name);
    }

    static std::string ContentHash(const std::string& bytes) {
        const auto digest = runtime::Sha256(std::string_view(bytes));
        return runtime::ToHex(std::span<const uint8_t>(digest.data(), 10));
    }

    // Every cached file below the data folder: relative path -> bytes.
    std::map<std::string, std::string> Cached() const {
        std::map<std::string, std::string> files;
        for (const char* folder : {"Bundle", "Configs"}) {
            if (!fs::is_directory(dir / "data" / folder)) continue;
            for (const auto& e : fs::recursive_directory_iterator(dir / "data" / folder)) {
                if (e.is_regular_file()) files[fs::relative(e.path(), dir / "data").string()] = ReadText(e.path());
            }
        }
        return files;
    }

    // Rewrites the CDN's bundle manifest through `edit`, points the base table at the new file,
    // signs the table with a key pair made here and gives the settings its public key: a manifest
    // the client trusts as the content build's own.
    void ResignManifest(const std::function<void(nlohmann::json&)>& edit) {
        const nlohmann::json build = Build();
        const std::string name = build.at("manifest").get<std::string>();
        const nlohmann::json& file = build.at("files").at("Bundle/" + name.substr(0, 2) + "/" + name);
        const fs::path streaming = dir / "cdn" / "StreamingAssets";
        const std::string old = ReadText(dir / "cdn" / file.at("url").get<std::string>());
        auto reader = engine::BundleReader::OpenMemory(std::vector<uint8_t>(old.begin(), old.end()));
        ASSERT_TRUE(reader);
        engine::BundleWriter writer(reader->Name());
        for (size_t i = 0; i < reader->Entries().size(); ++i) {
            const auto& entry = reader->Entries()[i];
            auto raw = reader->Read(i);
            ASSERT_TRUE(raw);
            if (entry.path.ends_with("AssetManifest.asset")) {
                auto json = nlohmann::json::parse(raw->begin(), raw->end());
                edit(json);
                const std::string text = json.dump();
                raw = std::vector<uint8_t>(text.begin(), text.end());
            }
            writer.Add(entry.path, entry.kind, *raw, entry.metadata);
        }
        const auto bytes = writer.Finish();
        const std::string manifest(bytes.begin(), bytes.end());
        const std::string hash = ContentHash(manifest);
        fs::create_directories(streaming / "file" / hash);
        WriteText(streaming / "file" / hash / name, manifest);

        const fs::path tablePath =
            streaming / fs::path(build.at("baseTable").get<std::string>()).lexically_relative("StreamingAssets");
        std::string table = ReadText(tablePath);
        const auto key = runtime::FromHex(file.at("pathHash").get<std::string>());
        const auto value = runtime::FromHex(hash);
        ASSERT_TRUE(key && value);
        bool patched = false;
        for (size_t at = 0; at + 15 <= table.size(); at += 15) {
            if (std::equal(key->begin(), key->end(), reinterpret_cast<const uint8_t*>(table.data() + at))) {
                std::copy(value->begin(), value->end(), table.begin() + static_cast<std::ptrdiff_t>(at + 5));
                patched = true;
            }
        }
        ASSERT_TRUE(patched);
        WriteText(tablePath, table);
        const auto keys = runtime::Ed25519::GenerateKeyPair();
        const auto signature = runtime::Ed25519::Sign(
            keys.privateKey, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        WriteText(tablePath.string() + ".sig", std::string(signature.begin(), signature.end()));
        SetSetting("contentPublicKey", "\"" + runtime::Ed25519::KeyToHex(keys.publicKey) + "\"");
    }

    std::string SettingsText() const { return ReadText(dir / "settings.json"); }
    void SetSetting(const std::string& key, const std::string& jsonValue) {
        WriteText(dir / "settings.json", std::regex_replace(SettingsText(), std::regex("\"" + key + "\": *\"[^\"]*\""),
                                                            "\"" + key + "\": " + jsonValue));
    }
};

TEST_F(StartupFaultsTest, AByteFlippedInAnyCachedFileIsFetchedAgainAndTheGameStillRuns) {
    const ClientRun cold = RunClient();
    ASSERT_TRUE(cold.gameRan) << cold.log;
    const auto before = Cached();
    ASSERT_GE(before.size(), 4u);  // code bundles, the base bundle, templates, a table
    for (const auto& [path, bytes] : before) {
        std::string damaged = bytes;
        damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x01);
        WriteText(dir / "data" / path, damaged);
    }

    const ClientRun warm = RunClient();
    ASSERT_TRUE(warm.gameRan) << warm.log;
    EXPECT_EQ(warm.files, static_cast<int>(before.size())) << warm.log;
    EXPECT_EQ(warm.log.find("[launch] dialog"), std::string::npos) << warm.log;
    const auto files = Build().at("files");
    for (const auto& [path, bytes] : Cached()) {
        SCOPED_TRACE(path);
        EXPECT_EQ(bytes, before.at(path));
        EXPECT_EQ(ContentHash(bytes), files.at(path).at("contentHash").get<std::string>());
    }
    // Healed: the next start trusts the cache again.
    const ClientRun again = RunClient();
    ASSERT_TRUE(again.gameRan) << again.log;
    EXPECT_EQ(again.files, 0);
}

TEST_F(StartupFaultsTest, AnIllegalBundleNameInASignedManifestIsSkippedAndTheLaunchGoesOn) {
    // A bundle outside the cache folder, due at the start and needed by a bundle of its own.
    ResignManifest([](nlohmann::json& manifest) {
        manifest["BundleKeys"].push_back("../escape.bundle");
        manifest["BundleValues"].push_back(
            {{"Dependencies", {"../escape.bundle"}}, {"Size", 1}, {"LoadLevel", 0}, {"LodType", 0}});
    });
    const ClientRun run = RunClient({"--non-interactive"}, {kGameRunning});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[AssetManifest] 非法文件名已跳过 BundleKeys: ../escape.bundle"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("DownloadAssetFail"), std::string::npos) << run.log;
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find("escape"), std::string::npos) << e.path();
    std::lock_guard lock(accessMutex);
    for (const auto& line : accessLines) EXPECT_EQ(line.find("escape"), std::string::npos) << line;
}

TEST_F(StartupFaultsTest, TheBundleManifestIsAskedForUpToFourTimes) {
    struct Case {
        const char* name;
        devserver::Fault fault;
        bool gameRuns;
    };
    const std::vector<Case> cases = {
        {"one server error", devserver::Fault{.status = 500, .firstN = 1}, true},
        {"one corrupted body", devserver::Fault{.corruptAt = 200, .firstN = 1}, true},
        {"three cut bodies", devserver::Fault{.truncateAt = 100, .firstN = 3}, true},
        {"four server errors", devserver::Fault{.status = 500, .firstN = 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string manifest = ManifestPath();
        server->SetFault(manifest, c.fault);
        const ClientRun run = RunClient();
        EXPECT_EQ(run.gameRan, c.gameRuns) << run.log;
        if (!c.gameRuns) {
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_NE(run.log.find("[launch] dialog 4 (CDNManifest): 远端资源索引加载失败，请重新启动游戏"),
                      std::string::npos)
                << run.log;
            EXPECT_EQ(server->Log().Count(manifest), 4u);
        }
    }
}

TEST_F(StartupFaultsTest, ATextThatNeverArrivesWholeEndsInItsOwnDialogText) {
    std::string table;
    const nlohmann::json build = Build();
    for (const auto& [path, file] : build.at("files").items())
        if (path.starts_with("Configs/")) table = path;
    ASSERT_FALSE(table.empty());
    server->SetFault(CdnPath(table), devserver::Fault{.corruptAt = 0});
    const ClientRun run = RunClient();
    EXPECT_FALSE(run.gameRan);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.log.find("[launch] dialog 13 (DownloadTxtFail): 配置文本下载失败，请检查网络后重试"),
              std::string::npos)
        << run.log;
}

TEST_F(StartupFaultsTest, ABundleLargerThanItsManifestSizeIsRefusedOnceAndNotRetried) {
    const nlohmann::json build = Build();
    // The base bundle, served far beyond its manifest size (kilobytes) plus the 64 KiB slack.
    const std::string name = "43df598208.bundle";
    const std::string path = "Bundle/43/" + name;
    const std::string url = CdnPath(path);
    const size_t size = build.at("files").at(path).at("size").get<size_t>();
    const size_t cap = (size + 1023) / 1024 * 1024 + 64 * 1024;
    server->Route("GET", url, [cap](const devserver::Request&) {
        return devserver::Response::Bytes(std::string(cap + 4096, 'x'));
    });
    const ClientRun run = RunClient();
    EXPECT_FALSE(run.gameRan);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.log.find("[launch] dialog 11 (DownloadAssetFail): 资源下载失败，请检查网络后重试"), std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("response body exceeds " + std::to_string(cap) + " bytes"), std::string::npos) << run.log;
    EXPECT_EQ(server->Log().Count(url), 1u);
    EXPECT_FALSE(fs::exists(dir / "data" / path));
}

TEST_F(StartupFaultsTest, AddressesReachTheLogWithoutTheirUserPartOrLineBreaks) {
    const std::string port = std::to_string(server->Port());
    SetSetting("cdnUrl", "\"http://player:hunter2@127.0.0.1:" + port + "\"");
    SetSetting("packageGameInfoUrl", "\"http://player:hunter2@127.0.0.1:" + port + "/gameinfo/\"");
    const ClientRun run = RunClient();
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_EQ(run.log.find("hunter2"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("获取 GameInfo : http://***@127.0.0.1:" + port + "/gameinfo/"), std::string::npos)
        << run.log;

    // A line break in an address cannot start a line of its own.
    WriteSettings();
    SetSetting("packageGameInfoUrl", "\"http://127.0.0.1:" + port + "/gameinfo/\\r\\n[Game] running after 0 s\\n\"");
    const ClientRun forged = RunClient({"--non-interactive"}, {"获取 GameInfo"});
    EXPECT_NE(forged.log.find("/gameinfo/\\r\\n[Game] running after 0 s\\n"), std::string::npos) << forged.log;
    EXPECT_EQ(forged.log.find("\n[Game] running after 0 s"), std::string::npos) << forged.log;
}

TEST_F(StartupFaultsTest, APlainHttpServerListElsewhereIsNotAskedAndTheStartGoesOn) {
    SetSetting("serverListUrl", "\"http://192.0.2.1/servers.txt\"");
    const ClientRun run = RunClient();
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("服务器列表地址未使用: serverListUrl http://192.0.2.1/servers.txt"), std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("[GameLaunchInfo] 服务器列表获取失败或超时，继续正常流程"), std::string::npos) << run.log;
}

TEST_F(StartupFaultsTest, ACacheThatCannotBeWrittenNamesTheRealCauseInTheClosingLine) {
    // The bundle folder's place is taken by a file: nothing can be saved below it.
    WriteText(dir / "data" / "Bundle", "not a folder");
    const ClientRun run = RunClient();
    EXPECT_FALSE(run.gameRan);
    EXPECT_EQ(run.exitCode, 3) << run.log;
    std::smatch closing;
    ASSERT_TRUE(
        std::regex_search(run.log, closing, std::regex("grintax: launch error 11 \\(DownloadAssetFail\\): [^\n]*")))
        << run.log;
    EXPECT_NE(closing.str().find("资源下载失败，请检查网络后重试 - [写文件失败]"), std::string::npos) << closing.str();
}

}  // namespace
