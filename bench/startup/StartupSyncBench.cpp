// The start-up sync on a network with latency, against the floor its frame rules allow and against
// aria2c -j 6 fetching the same requests from the same server in the same run.
//
// The launcher's own tasks (game info, signed base table, bundle manifest, stale-file check,
// downloads into the cache; the code assemblies and preloads pass) run at the client's 60 frames
// per second, the launch screen stepped from Update as the boot object steps it. The devserver
// holds every answer of the CDN and the game-info service for a fixed delay (a delay fault on
// "/StreamingAssets/*" and "/gameinfo/*", which takes in the path-hash tables), 30 ms unless
// --delay-ms says otherwise, and the same delay holds for aria2c. Content at 1x, 10x and 100x the
// demo's downloaded file count (the demo content, and copies of its templates and tables built
// beside it). Cold starts (empty cache) and warm ones (every file cached: the content-hash check
// of the cached files, no download), at the delay and on loopback.
//
// The floor: a request sent in frame f is seen in frame f + r at the earliest, r = ceil(delay /
// frame time) (1 on loopback); each launch task starts one frame after the last one ended; a
// task's requests other than the downloads follow one another; the download batch starts, collects
// and waits one frame per step, so each of its 6 slots cycles every r + 1 frames, the bundles first,
// then the texts. Medians of 5 runs, with their spread. STARTUP_BENCH_TRACE=1 also prints each
// task's requests and frames, and the download queue frame by frame (to stderr).
#include "BenchReport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "Behaviour.h"
#include "ContentBuilder.h"
#include "ContentSigner.h"
#include "Content/Resources.h"
#include "Debug.h"
#include "DownAssetLocalSaveTask.h"
#include "Engine.h"
#include "GameLaunchInfo.h"
#include "HotUpdateTasks.h"
#include "LanuchDownloadAsset.h"
#include "Launch.h"
#include "LaunchSyncState.h"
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
#include "Time.h"
#include "endpoints/GameInfoEndpoints.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Kind = zantrel::GameLaunchInfo::LanuchTaskEnum;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kSlots = 6;

struct Options {
    int delayMs = 30;
    int rounds = 5;
    std::vector<int> scales = {1, 10, 100};
};

// One run of the launcher.
struct Run {
    bool ok = false;
    double seconds = 0;  // first queue step to the End task
    int frames = 0;
    int floorFrames = 0;  // what the frame rules allow for the same requests at the delay
    int bundles = 0;      // downloaded
    int texts = 0;
    std::vector<std::string> paths;  // every request, in order
};

struct Peer {
    bool ok = false;
    double seconds = 0;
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

// Steps the launch screen from Update, as the boot object does, and notes the frame and the
// server's request count whenever another task is current.
class SyncDriver final : public engine::Behaviour {
public:
    struct Window {
        Kind kind;
        size_t firstRequest;
        int frame;
    };
    std::shared_ptr<zantrel::GameLaunchInfo> screen;
    devserver::Server* server = nullptr;
    bool* ended = nullptr;
    std::vector<Window> windows;
    int firstFrame = -1;
    int endFrame = -1;
    Clock::time_point firstStep;
    Clock::time_point endStep;

    void Update() override {
        if (!engine::IsAlive(screen)) return;
        if (firstFrame < 0) {
            firstFrame = engine::Time::frameCount();
            firstStep = Clock::now();
        }
        screen->Step();
        const auto& current = screen->currentTask();
        if (std::getenv("STARTUP_BENCH_TRACE") && current && current->TaskEnum() == Kind::DownAssetLocalSave) {
            if (auto queue = zantrel::LaunchSyncState::Of(*screen)->downloadAsset)
                std::fprintf(stderr, "  frame %d: %zu active, %d saving, %d/%d done, %zu queued\n",
                             engine::Time::frameCount(), queue->activeDownloads().size(), queue->savingCount(),
                             queue->completedCount(), queue->totalCount(), queue->queuedCount());
        }
        if (current && (windows.empty() || windows.back().kind != current->TaskEnum()))
            windows.push_back({current->TaskEnum(), server->Log().Entries().size(), engine::Time::frameCount()});
        if (*ended && endFrame < 0) {
            endFrame = engine::Time::frameCount();
            endStep = Clock::now();
        }
        if (*ended || screen->lastErrorType() != zantrel::GameLaunchInfo::LanuchErrorEnum::None)
            engine::Application::Quit();
    }
};

int Waves(int files) { return (files + kSlots - 1) / kSlots; }

// The launcher's tasks up to and including the downloads, on the data folder as it is.
Run RunLauncher(devserver::Server& server, const fs::path& work, const std::string& publicKey, int delayMs) {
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
    server.Log().Clear();

    Run run;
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
        screen->Init([&] { ended = true; });
        auto driver = engine::GameObject::Create("SyncDriver")->AddComponent<SyncDriver>();
        driver->screen = screen;
        driver->server = &server;
        driver->ended = &ended;
        engine::RunLimits limits;
        limits.maxSeconds = 300;
        player.Run(limits);
        run.ok = ended && driver->endFrame >= 0;
        run.frames = driver->endFrame - driver->firstFrame;
        run.seconds = std::chrono::duration<double>(driver->endStep - driver->firstStep).count();

        const auto entries = server.Log().Entries();
        for (const auto& e : entries) run.paths.push_back(e.path);
        // The floor for the same requests.
        const int r = std::max(1, static_cast<int>(std::ceil(delayMs / 1000.0 / kFrameSeconds - 1e-9)));
        for (size_t i = 0; i < driver->windows.size(); ++i) {
            const auto& w = driver->windows[i];
            if (w.kind == Kind::End) break;
            const size_t last = i + 1 < driver->windows.size() ? driver->windows[i + 1].firstRequest : entries.size();
            if (std::getenv("STARTUP_BENCH_TRACE"))
                std::fprintf(
                    stderr, "task %d: %zu requests, %d frames\n", static_cast<int>(w.kind), last - w.firstRequest,
                    (i + 1 < driver->windows.size() ? driver->windows[i + 1].frame : driver->endFrame) - w.frame);
            if (w.kind == Kind::DownAssetLocalSave) {
                for (size_t e = w.firstRequest; e < last; ++e) {
                    const bool text = entries[e].path.ends_with(".csv");
                    (text ? run.texts : run.bundles) += 1;
                }
                run.floorFrames += (Waves(run.bundles) + Waves(run.texts)) * (r + 1) + 1;
            } else {
                run.floorFrames += static_cast<int>(last - w.firstRequest) * r + 1;
            }
        }
    }
    engine::PlayerPrefs::Close();
    ResetLauncher();
    engine::Application::Reset();
    return run;
}

// aria2c with six connections on the requests the launcher made.
Peer RunAria(devserver::Server& server, const fs::path& work, const std::vector<std::string>& paths) {
    fs::remove_all(work / "aria");
    fs::create_directories(work / "aria");
    {
        std::ofstream list(work / "urls.txt");
        int n = 0;
        for (const auto& path : paths) list << server.Url(path) << "\n  out=" << n++ << "\n";
    }
    const std::string command =
        "aria2c --quiet=true -j 6 --max-connection-per-server=6 --split=1 --allow-overwrite=true "
        "--auto-file-renaming=false --dir " +
        (work / "aria").string() + " -i " + (work / "urls.txt").string();
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    Peer peer;
    peer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    peer.ok = status == 0;
    return peer;
}

// The demo content with copies of one of its templates and one of its tables, so that the sync
// downloads about `scale` times the demo's files.
fs::path BuildScaledContent(const fs::path& work, int scale, int bundles, int texts) {
    const fs::path source = fs::path(ZT_SOURCE_DIR_FOR_BENCH) / "content";
    const fs::path folder = work / ("content-src-" + std::to_string(scale));
    const fs::path out = work / ("content-" + std::to_string(scale));
    fs::remove_all(folder);
    fs::copy(source, folder, fs::copy_options::recursive);
    const std::string tpl = ReadText(source / "Assets/Bundle/UI/Tip/UITip.prefab.json");
    const std::string csv = ReadText(source / "Assets/Bundle/Configs/Game/Item.csv");
    fs::create_directories(folder / "Assets/Bundle/BenchCopies");
    fs::create_directories(folder / "Assets/Bundle/Configs/BenchCopies");
    for (int i = 0; i < (scale - 1) * bundles; ++i)
        std::ofstream(folder / "Assets/Bundle/BenchCopies" / ("Copy" + std::to_string(i) + ".prefab.json")) << tpl;
    for (int i = 0; i < (scale - 1) * texts; ++i)
        std::ofstream(folder / "Assets/Bundle/Configs/BenchCopies" / ("Copy" + std::to_string(i) + ".csv")) << csv;
    content::BuildOptions o;
    o.contentDir = folder;
    o.outDir = out;
    o.keyDir = work / "keys";
    o.baseName = "demo";
    const fs::path game = ZT_GAME_BUILD_DIR_FOR_BENCH;
    for (const auto& [sub, logical] :
         {std::pair{"aot", "Assets/Bundle/Dll/AotDll/"}, std::pair{"modules", "Assets/Bundle/Dll/HotDll/"}}) {
        for (const auto& e : fs::directory_iterator(game / sub))
            if (e.path().extension() == ".dll")
                o.extraFiles.emplace_back(logical + e.path().filename().string(), e.path());
    }
    content::ContentSigner::GenerateKeyPair(o.keyDir);
    content::ContentBuilder::Build(o);
    return out;
}

struct Figures {
    std::vector<double> client, floor, peer, frames, floorFrames;
    int bundles = 0, texts = 0;
    bool ok = true;
};

// rounds x (client, then aria2c on the same requests) on one content; cold ones start empty.
Figures Measure(devserver::Server& server, const fs::path& work, const std::string& publicKey, int delayMs, bool cold,
                int rounds, bool aria) {
    Figures f;
    for (int round = 0; round < rounds && f.ok; ++round) {
        if (cold) fs::remove_all(work / "data");
        const Run run = RunLauncher(server, work, publicKey, delayMs);
        if (!run.ok) {
            f.ok = false;
            break;
        }
        f.client.push_back(run.seconds);
        f.frames.push_back(run.frames);
        f.floorFrames.push_back(run.floorFrames);
        f.floor.push_back(run.floorFrames * kFrameSeconds);
        f.bundles = run.bundles;
        f.texts = run.texts;
        if (aria) {
            const Peer peer = RunAria(server, work, run.paths);
            f.ok = peer.ok;
            f.peer.push_back(peer.seconds);
        }
    }
    return f;
}

void Report(const std::string& title, const Figures& f, bool aria, bool loopback) {
    const auto client = bench::SpreadOf(f.client);
    const auto floor = bench::SpreadOf(f.floor);
    const auto frames = bench::SpreadOf(f.frames);
    const auto floorFrames = bench::SpreadOf(f.floorFrames);
    std::printf("\n%s: %d bundles + %d texts downloaded\n", title.c_str(), f.bundles, f.texts);
    bench::PrintSpread("  launcher sync", {client.median * 1000, client.low * 1000, client.high * 1000}, "ms",
                       f.client.size());
    std::printf("  frames used        median %.0f (spread %.0f-%.0f); the frame rules allow %.0f (%.1f ms)\n",
                frames.median, frames.low, frames.high, floorFrames.median, floor.median * 1000);
    if (!loopback)
        bench::PrintGoal("  vs floor", "launcher sync (ms)", client.median * 1000, "ms", floor.median * 1000 * 1.1);
    if (aria) {
        const auto peer = bench::SpreadOf(f.peer);
        bench::PrintSpread("  aria2c -j 6", {peer.median * 1000, peer.low * 1000, peer.high * 1000}, "ms",
                           f.peer.size());
        bench::PrintTime("  vs aria2c", "launcher sync", client.median, "aria2c -j 6", peer.median);
    }
    if (!loopback)
        std::printf("  target: launcher within 1.10x of the floor: %.2fx %s\n",
                    floor.median > 0 ? client.median / floor.median : 0.0,
                    client.median <= floor.median * 1.1 ? "(holds)" : "(does not hold)");
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--delay-ms" && i + 1 < argc) {
            o.delayMs = std::atoi(argv[++i]);
        } else if (a == "--rounds" && i + 1 < argc) {
            o.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--scales" && i + 1 < argc) {
            o.scales.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) o.scales.push_back(std::max(1, std::atoi(list.substr(at, comma - at).c_str())));
                at = comma + 1;
            }
        } else {
            std::fprintf(stderr, "usage: startup_bench [--delay-ms N] [--rounds N] [--scales 1,10,100]\n");
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::Optimised("startup_bench")) return bench::kNotOptimised;
    const Options options = ParseOptions(argc, argv);
    const fs::path demo = ZT_DEMO_CONTENT;
    if (!fs::exists(demo / "content-build.json")) {
        std::fprintf(stderr, "startup_bench: no demo content in %s (build game_content)\n", demo.c_str());
        return 1;
    }
    const bool aria = std::system("aria2c --version >/dev/null 2>&1") == 0;
    engine::Resources::SetRoot(fs::path(ZT_SOURCE_DIR_FOR_BENCH) / "resources");
    engine::Debug::SetStderrEnabled(false);
    std::random_device rd;
    const fs::path work = fs::temp_directory_path() / ("startup-bench-" + std::to_string(rd()));
    fs::create_directories(work);
    std::printf(
        "start-up sync at 60 fps: %d ms per request on the CDN and game-info paths, and loopback; "
        "medians of %d runs\n",
        options.delayMs, options.rounds);
    if (!aria)
        std::printf("aria2c is not installed (scripts/setup installs the aria2 package): the peer is left out\n");
    bench::PrintLoad();

    int status = 0;
    int demoBundles = 0, demoTexts = 0;
    for (int scale : options.scales) {
        fs::path content = demo;
        if (scale > 1) {
            if (demoBundles + demoTexts == 0) {
                // The demo's own download count, from one loopback start.
                devserver::ServerOptions so;
                so.content = demo;
                devserver::Server server(so);
                devserver::RegisterGameInfoEndpoints(server, devserver::GameInfoEndpoints::ForContent(demo));
                server.Start();
                fs::remove_all(work / "data");
                const Run run = RunLauncher(server, work, PublicKey(demo), 0);
                demoBundles = run.bundles;
                demoTexts = run.texts;
            }
            content = BuildScaledContent(work, scale, demoBundles, demoTexts);
        }
        devserver::ServerOptions so;
        so.content = content;
        devserver::Server server(so);
        devserver::RegisterGameInfoEndpoints(server, devserver::GameInfoEndpoints::ForContent(content));
        server.Start();
        const std::string publicKey = PublicKey(content);
        const std::string at = std::to_string(scale) + "x";

        for (bool loopback : {false, true}) {
            const int delay = loopback ? 0 : options.delayMs;
            if (!loopback) {
                devserver::Fault slow;
                slow.delay = std::chrono::milliseconds(delay);
                server.SetFault("/StreamingAssets/*", slow);
                server.SetFault(std::string(devserver::GameInfoEndpoints::kPrefix) + "*", slow);
            } else {
                server.Faults().ClearAll();
            }
            const std::string where = loopback ? "loopback" : std::to_string(delay) + " ms per request";
            const Figures cold = Measure(server, work, publicKey, delay, true, options.rounds, aria);
            if (!cold.ok) {
                std::printf("\n%s, cold, %s: the sync did not finish\n", at.c_str(), where.c_str());
                status = 1;
                continue;
            }
            Report(at + ", cold, " + where, cold, aria, loopback);
            const Figures warm = Measure(server, work, publicKey, delay, false, options.rounds, aria);
            if (!warm.ok) {
                std::printf("\n%s, warm, %s: the sync did not finish\n", at.c_str(), where.c_str());
                status = 1;
                continue;
            }
            Report(at + ", warm, " + where, warm, aria, loopback);
        }
        if (scale > 1) fs::remove_all(content);
    }
    fs::remove_all(work);
    return status;
}
