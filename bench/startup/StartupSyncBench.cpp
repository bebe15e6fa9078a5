// A cold start-up sync of the demo content, twice per round: once by the launcher's own tasks
// (game info, base and diff tables, bundle manifest, stale-file check, downloads into an empty
// cache) paced at the client's 60 frames per second, once by `aria2c -j 6` fetching the same
// requests from the same server. Prints files, bytes and wall time of each, best of three rounds.
#include "BenchReport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "Content/Resources.h"
#include "Debug.h"
#include "DownAssetLocalSaveTask.h"
#include "Engine.h"
#include "GameLaunchInfo.h"
#include "HotUpdateTasks.h"
#include "Launch.h"
#include "LaunchServices.h"
#include "PackageUtil.h"
#include "PlayerPrefs.h"
#include "RealClock.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"
#include "Server.h"
#include "endpoints/GameInfoEndpoints.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Kind = zantrel::GameLaunchInfo::LanuchTaskEnum;

constexpr int kRounds = 3;

struct Result {
    int files = 0;
    uint64_t bytes = 0;
    double seconds = 0;
    bool ok = false;
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string PublicKey(const fs::path& content) {
    const std::string build = ReadText(content / "content-build.json");
    const auto at = build.find("\"publicKey\"");
    const auto open = build.find('"', build.find(':', at) + 1);
    return build.substr(open + 1, build.find('"', open + 1) - open - 1);
}

class QuietAgents : public zantrel::LaunchAgents {
public:
    void ReportLoginLog(const std::string&, int) override {}
};

class QuietAnalyzer : public zantrel::LaunchAnalyzer {
public:
    void SetLog(const std::string&) override {}
    void SaveReport() override {}
};

void ResetLauncher() {
    zantrel::PackageUtil::Reset();
    zantrel::GameServerUtil::Reset();
    zantrel::GameLaunchInfo::ClearTaskHandlers();
    zantrel::GameLaunchInfo::Task::ResetIdCounter();
    zantrel::AssetManager::ResetForTests();
    zantrel::AssetSettings::ResetForTests();
    zantrel::LodAssetUtil::ResetForTests();
    zantrel::HashUtil::ResetForTests();
    zantrel::DownAssetLocalSaveTask::ResetStats();
}

// The launcher's tasks up to and including the downloads; the code assemblies and preloads pass.
Result RunLauncher(devserver::Server& server, const fs::path& work, const std::string& publicKey) {
    fs::remove_all(work / "data");
    engine::ApplicationSettings settings;
    settings.persistentDataPath = (work / "data").string();
    engine::Application::Configure(settings);
    ResetLauncher();
    {
        std::ofstream(work / "settings.json")
            << "{\"cdnUrl\": \"" << server.Url("") << "\", \"packageGameInfoUrl\": \""
            << server.Url(devserver::GameInfoEndpoints::kPrefix) << "\", \"contentPublicKey\": \"" << publicKey
            << "\", \"runtimeConfigs\": [{\"channel\": \"Default\"}]}";
    }
    zantrel::PackageUtil::SetChannelSettingsFile(work / "settings.json");
    zantrel::AssetSettings::SetCdnUrlProvider([] { return zantrel::PackageUtil::GetCdnUrl(); });
    zantrel::AssetSettings::SetContentPublicKey(publicKey);
    // The real asset layer; no analytics or analyzer in this run.
    const zantrel::LaunchServices services = {std::make_shared<QuietAgents>(), std::make_shared<QuietAnalyzer>(),
                                              std::make_shared<zantrel::LaunchAssets>()};
    zantrel::HotUpdateTasks::Install();
    for (Kind k : {Kind::GetServerList, Kind::AOTDll, Kind::HotDll, Kind::UnloadDllBundle, Kind::DownBaseAsset}) {
        zantrel::GameLaunchInfo::SetTaskHandler(k, [](zantrel::GameLaunchInfo& s) { s.SetNextTask(); });
    }

    Result result;
    engine::PlayerOptions options;
    options.clock = std::make_shared<engine::RealClock>();
    options.targetFrameRate = 60;
    {
        engine::Player player(options);
        zantrel::Launch::RegisterComponentTypes();
        zantrel::AssetManager::ClientInit();
        auto screen = engine::GameObject::Create("UIGameLanuchInfo")->AddComponent<zantrel::GameLaunchInfo>();
        screen->SetServices(services);
        bool ended = false;
        const auto start = Clock::now();
        screen->Init([&] { ended = true; });
        player.AddPhaseHook(engine::FramePhase::FrameEnd, [&] {
            if (engine::IsAlive(screen)) screen->Step();
            if (ended || screen->lastErrorType() != zantrel::GameLaunchInfo::LanuchErrorEnum::None)
                engine::Application::Quit();
        });
        engine::RunLimits limits;
        limits.maxSeconds = 120;
        player.Run(limits);
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.ok = ended;
        result.files = zantrel::DownAssetLocalSaveTask::stats().files;
        result.bytes = zantrel::DownAssetLocalSaveTask::stats().bytes;
    }
    engine::PlayerPrefs::Close();
    ResetLauncher();
    engine::Application::Reset();
    return result;
}

// aria2c with six connections on the URLs the launcher asked the CDN for.
Result RunAria(const fs::path& work, const std::vector<std::string>& urls) {
    fs::remove_all(work / "aria");
    fs::create_directories(work / "aria");
    {
        std::ofstream list(work / "urls.txt");
        int n = 0;
        for (const auto& url : urls) list << url << "\n  out=" << n++ << "\n";
    }
    const std::string command =
        "aria2c --quiet=true -j 6 --max-connection-per-server=6 --split=1 --allow-overwrite=true "
        "--auto-file-renaming=false --dir " +
        (work / "aria").string() + " -i " + (work / "urls.txt").string();
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    Result result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.ok = status == 0;
    for (const auto& e : fs::directory_iterator(work / "aria")) {
        if (!e.is_regular_file()) continue;
        ++result.files;
        result.bytes += e.file_size();
    }
    return result;
}

void Print(const char* name, const Result& r) {
    std::printf("%-22s %4d files  %10llu bytes  %7.3f s%s\n", name, r.files, static_cast<unsigned long long>(r.bytes),
                r.seconds, r.ok ? "" : "  (failed)");
}

}  // namespace

int main() {
    if (!bench::Optimised("startup_bench")) return bench::kNotOptimised;
    const fs::path content = ZT_DEMO_CONTENT;
    if (!fs::exists(content / "content-build.json")) {
        std::fprintf(stderr, "startup_bench: no demo content in %s (build game_content)\n", content.c_str());
        return 1;
    }
    if (std::system("aria2c --version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "startup_bench: aria2c is not installed (scripts/setup installs it)\n");
        return 1;
    }
    engine::Resources::SetRoot(fs::path(ZT_SOURCE_DIR_FOR_BENCH) / "resources");
    engine::Debug::SetStderrEnabled(false);
    std::random_device rd;
    const fs::path work = fs::temp_directory_path() / ("startup-bench-" + std::to_string(rd()));
    fs::create_directories(work);

    devserver::ServerOptions options;
    options.content = content;
    devserver::Server server(options);
    devserver::RegisterGameInfoEndpoints(server, devserver::GameInfoEndpoints::ForContent(content));
    server.Start();
    const std::string publicKey = PublicKey(content);

    Result bestLauncher;
    Result bestAria;
    size_t requests = 0;
    for (int round = 0; round < kRounds; ++round) {
        server.Log().Clear();
        Result launcher = RunLauncher(server, work, publicKey);
        // The same requests for the other client: everything the launcher fetched from the CDN.
        std::vector<std::string> urls;
        for (const auto& entry : server.Log().Entries()) {
            if (entry.path.rfind("/StreamingAssets/", 0) == 0) urls.push_back(server.Url(entry.path));
        }
        requests = urls.size();
        Result aria = RunAria(work, urls);
        if (!launcher.ok || !aria.ok) {
            Print("launcher sync", launcher);
            Print("aria2c -j 6", aria);
            fs::remove_all(work);
            return 1;
        }
        if (bestLauncher.files == 0 || launcher.seconds < bestLauncher.seconds) bestLauncher = launcher;
        if (bestAria.files == 0 || aria.seconds < bestAria.seconds) bestAria = aria;
    }
    std::printf("cold start-up sync of %s, best of %d rounds\n", content.c_str(), kRounds);
    Print("launcher sync (60 fps)", bestLauncher);
    Print("aria2c -j 6", bestAria);
    bench::PrintTime("cold sync", "launcher sync (60 fps)", bestLauncher.seconds, "aria2c -j 6", bestAria.seconds);
    std::printf(
        "(both made the same %zu CDN requests: the files above are the cache files the sync saved, plus the\n"
        " path-hash table, its signature and the bundle manifest, which aria2c counts as files too)\n",
        requests);
    fs::remove_all(work);
    return 0;
}
