// Runs the demo client (the real program) against in-process local servers serving the demo
// content, as the demo does: once to fill its cache, then with --show-ui for 600 and for 3,000
// frames at 60 fps from that warm cache. The CPU of one idle frame is the difference of the two
// runs' CPU time (user + system) over the 2,400 frames between them, so the start-up cancels out;
// the peak RSS is the larger run's. Five pairs of runs: the medians are printed beside their goals,
// with the spread and the machine's load.
#include "ClientSettings.h"
#include "BenchReport.h"

#include "Server.h"
#include "endpoints/ABTestEndpoints.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/GameInfoEndpoints.h"
#include "endpoints/GameSocketEndpoints.h"
#include "endpoints/PerfAnalyzerEndpoints.h"
#include "endpoints/PrivacyEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

// Starts the local servers inside this process, writes a settings file that points the client at
// them, then launches the client as a child process once per run and turns each child's resource
// usage into figures. The runs share one scratch folder, so the data directory filled by the first
// is what the later ones start from. The servers must be running before any client is launched,
// and a run that fails ends the benchmark with status 1 before any medians are printed.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The outcome of one client process. The defaults describe a failed run, so an early return from
// RunClient needs no extra marking.
struct Run {
    bool ok = false;
    double cpuSeconds = 0;
    long maxRssKb = 0;
    std::string log;
};

// Blocks until the client exits. If the spawn or the wait fails, the result has ok false and an
// empty log; if the client itself fails, the log is filled in for the caller to print.
Run RunClient(const fs::path& dir, int frames) {
    const fs::path logFile = dir / "client.log";
    std::vector<std::string> args = {ZT_CLIENT_PROGRAM,
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--settings",
                                     (dir / "settings.json").string(),
                                     "--show-ui",
                                     "--accept-agreement",
                                     "--non-interactive",
                                     "--frames",
                                     std::to_string(frames)};
    // These pointers refer to the strings in args, so args must stay alive and unchanged until
    // posix_spawn returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: descriptor 1 is opened on the log first, then
    // copied to 2, so both streams share one file and one offset. O_TRUNC leaves only the latest
    // run's output in it.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would add up all earlier
    // runs. The servers' CPU time belongs to this process and stays out of the figure.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.log = ReadText(logFile);
    // A zero exit status alone is not enough: the log must also show that the game code was
    // running.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.log.find("[Game] running after") != std::string::npos;
    // User and system time are added as whole seconds and microseconds apart: 1 s 600,000 us plus
    // 0 s 700,000 us gives 1 + 1.3 = 2.3 s.
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

}  // namespace

int main() {
    if (!bench::Optimised("client_bench")) return bench::kNotOptimised;
    const fs::path content = ZT_DEMO_CONTENT;
    // The process id keeps benchmarks running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("client-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    devserver::ServerOptions options;
    options.content = content;
    devserver::Server server(options);
    devserver::RegisterSdkCoreEndpoints(server);
    devserver::RegisterPerfAnalyzerEndpoints(server);
    devserver::RegisterGameInfoEndpoints(server, devserver::GameInfoEndpoints::ForContent(content));
    devserver::RegisterPrivacyEndpoints(server);
    devserver::RegisterAnnouncementEndpoints(server);
    devserver::RegisterGameSocketEndpoints(server);
    const fs::path shipped = fs::path(ZT_SOURCE_DIR_FOR_BENCH) / "resources/ChannelSettings/ChannelSettings.json";
    devserver::RegisterABTestEndpoints(server, std::make_shared<devserver::ABTestEndpoints>(
                                                   devserver::ABTestEndpoints::KeysFromSettingsFile(shipped)));
    server.Start();

    // The package's settings moved to these servers and the content's key, as the demo writes them.
    try {
        devserver::WriteClientSettings(shipped, dir / "settings.json",
                                       {server.Port(), server.WebSocketPort(), devserver::ContentPublicKey(content)});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client_bench: %s (build game_content)\n", e.what());
        return 1;
    }

    constexpr int kShort = 600;
    constexpr int kLong = 3000;
    constexpr int kRepeats = 5;
    const Run warm = RunClient(dir, 120);
    if (!warm.ok) {
        std::fprintf(stderr, "client_bench: the warm-up run did not reach the game code:\n%s\n", warm.log.c_str());
        fs::remove_all(dir);
        return 1;
    }
    std::vector<double> frameUs;
    std::vector<double> rssMb;
    for (int i = 0; i < kRepeats; ++i) {
        const Run shortRun = RunClient(dir, kShort);
        const Run longRun = RunClient(dir, kLong);
        // Both runs are checked before the subtraction, because a run that never started has zero
        // CPU seconds and would distort the difference.
        for (const Run* run : {&shortRun, &longRun}) {
            if (!run->ok) {
                std::fprintf(stderr, "client_bench: a run did not reach the game code:\n%s\n", run->log.c_str());
                fs::remove_all(dir);
                return 1;
            }
        }
        // With 0.98 s for the short run and 1.10 s for the long one, 0.12 s over 2,400 frames
        // gives 50 us per frame.
        frameUs.push_back((longRun.cpuSeconds - shortRun.cpuSeconds) / (kLong - kShort) * 1e6);
        rssMb.push_back(static_cast<double>(longRun.maxRssKb) / 1024.0);
        std::printf("run %d: %d frames %.2f s CPU, %d frames %.2f s CPU\n", i + 1, kShort, shortRun.cpuSeconds, kLong,
                    longRun.cpuSeconds);
    }
    fs::remove_all(dir);
    const bench::Spread frame = bench::SpreadOf(frameUs);
    const bench::Spread rss = bench::SpreadOf(rssMb);
    std::printf(
        "demo client with --show-ui at 60 fps from a warm cache, idle frame = (CPU of %d - CPU of %d frames) / %d\n",
        kLong, kShort, kLong - kShort);
    bench::PrintLoad();
    bench::PrintSpread("idle frame CPU", frame, "us", frameUs.size());
    bench::PrintSpread("peak RSS", rss, "MB", rssMb.size());
    bench::PrintGoal("idle frame CPU", "grintax --show-ui", frame.median, "us", 50);
    bench::PrintGoal("peak RSS", "grintax (3,000 frames)", rss.median, "MB", 30);
    return 0;
}
