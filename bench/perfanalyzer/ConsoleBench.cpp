// The analyzer console's main-thread costs, headless on a manual clock at 60 frames a second, with
// the analyzer itself running (its periods feed the pages as they do in the client):
//   frame:    one frame of the whole player with the console open on its frame-rate page, against
//             the same frames with the console closed (its views gone, the analyzer still running),
//             and, for reading, collapsed to its floating button; the goal is under 0.2 ms more per
//             frame open than closed;
//   log line: the log page's line handler, against a bare pool get plus a string copy into a list
//             kept at the page's 99 lines; the goal is within 2x.
// Five runs, each the best of three rounds of each case taken in turn; printed are the medians of
// the runs with their spread, and the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "BenchApplication.h"
#include "BenchReport.h"
#include "GameObject.h"
#include "MainThread.h"
#include "ManualClock.h"
#include "Player.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsolePages.h"
#include "Runtime/UI/Scripts/View/DebugConsoleView.h"
#include "Runtime/UI/Scripts/View/ViewManager.h"
#include "SceneRevision.h"
#include "Screen.h"
#include "UI/EventSystem.h"
#include "UI/StandaloneInputModule.h"
#include "UI/UiTypes.h"

namespace {

namespace pa = zantrel::perfanalyzer;
using Msg = pa::Message_DebugConsole;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr int kRounds = 3;
constexpr int kFrames = 240;  // four seconds of play: several of the analyzer's periods
constexpr int kLines = 2000;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::shared_ptr<pa::UIDebugConsole> Shell() {
    auto* manager = pa::ViewManager::Instance();
    auto view = manager ? manager->Get<pa::DebugConsoleView>() : nullptr;
    return view ? std::dynamic_pointer_cast<pa::UIDebugConsole>(view->ui()) : nullptr;
}

void PrintSpread(const char* what, const char* unit, double scale, const std::vector<double>& values) {
    const auto s = bench::SpreadOf(values);
    std::printf("%-36s %10.2f %s (%.2f-%.2f)\n", what, s.median * scale, unit, s.low * scale, s.high * scale);
}

}  // namespace

int main() {
    if (!bench::Optimised("console_bench")) return bench::kNotOptimised;
    const bench::BenchApplication application("zt-console-bench");
    engine::ScreenSettings screen;
    screen.width = 1280;
    screen.height = 720;
    engine::Screen::Configure(screen);
    engine::UiTypes::RegisterAll();
    int status = 0;
    {
        engine::Player player;
        auto& clock = *player.manualClock();
        pa::PerfanalyzerConfigManager::SetTransportOverride(
            [](net::HttpRequest, pa::PerfanalyzerConfigManager::Completion done) {
                net::HttpResponse response;
                response.status = 200;
                response.body = R"({"feature":"4","device_level":"0","time":"0"})";
                engine::MainThread::Post([done = std::move(done), response] { done(response); });
            });
        auto events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        pa::ViewManager::BeforeSceneLoad();
        double t = 0;
        const auto frame = [&] {
            clock.Set(t += 1.0 / 60.0);
            player.RunFrame();
        };
        pa::PerfAnalyzerAgent::Init("AbCdEfGhIjKlMnOpQrStUv12", pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "bench",
                                    true);
        for (int i = 0; i < 120 && !Shell(); ++i) frame();
        auto shell = Shell();
        if (!pa::PerfAnalyzer::IsInit() || !shell) {
            std::fprintf(stderr, "console_bench: the analyzer or its console did not start\n");
            return 1;
        }
        // Frames in which something on the screen changed, of the last round measured.
        double changedShare = 0;
        const auto frames = [&] {
            double best = 1e300;
            for (int r = 0; r < kRounds; ++r) {
                int changed = 0;
                const auto start = Clock::now();
                for (int i = 0; i < kFrames; ++i) {
                    const auto before = engine::SceneRevision::Current();
                    frame();
                    changed += engine::SceneRevision::Current() != before;
                }
                best = std::min(best, Seconds(start) / kFrames);
                changedShare = static_cast<double>(changed) / kFrames;
            }
            return best;
        };
        const auto tapOpen = [&] {
            shell->BtnOpenDownEvent(true);
            clock.Set(t += 0.1);
            shell->BtnOpenDownEvent(false);
        };

        std::vector<double> collapsed, open, closed, extra, handler, peer, ratio;
        std::vector<double> collapsedChanged, openChanged, closedChanged;
        for (int run = 0; run < kRuns; ++run) {
            collapsed.push_back(frames());
            collapsedChanged.push_back(changedShare);
            tapOpen();
            if (shell->showState() != pa::UIDebugConsole::ShowState::Fps) {
                std::fprintf(stderr, "console_bench: the tap did not open the frame-rate page\n");
                return 1;
            }
            open.push_back(frames());
            openChanged.push_back(changedShare);

            // The log page's handler, on the page of the open console.
            auto log = shell->GetFeature<pa::LogConsole>();
            const std::string line = "[Game] a log line of ordinary length for the bench";
            const std::string stack = "Game.Update () (at Assets/Game.cs:42)";
            const auto logStart = Clock::now();
            for (int i = 0; i < kLines; ++i) log->SetLogHandler(line, stack, pa::LogConsole::LogState::Log);
            handler.push_back(Seconds(logStart) / kLines);
            pa::LogConsole::Pool pool;
            std::vector<std::shared_ptr<pa::LogConsole::LogInfo>> kept;
            const auto peerStart = Clock::now();
            for (int i = 0; i < kLines; ++i) {
                auto record = pool.Get();
                record->condition = line;
                record->stackTrace = stack;
                kept.push_back(std::move(record));
                if (kept.size() > pa::LogConsole::kMaxLines) {
                    pool.Recycle(std::move(kept.front()));
                    kept.erase(kept.begin());
                }
            }
            peer.push_back(Seconds(peerStart) / kLines);
            ratio.push_back(handler.back() / peer.back());

            Msg::ClosePerfanalyzerUI::Send();
            frame();
            if (Shell()) {
                std::fprintf(stderr, "console_bench: the console did not close\n");
                return 1;
            }
            closed.push_back(frames());
            closedChanged.push_back(changedShare);
            extra.push_back(open.back() - closed.back());
            Msg::OpenPerfanalyzerUI::Send();
            for (int i = 0; i < 120 && !Shell(); ++i) frame();
            shell = Shell();
            if (!shell) {
                std::fprintf(stderr, "console_bench: the console did not open again\n");
                return 1;
            }
        }
        std::printf("median of %d runs (spread); frames: the best of %d rounds of %d frames\n", kRuns, kRounds,
                    kFrames);
        bench::PrintLoad();
        PrintSpread("frame, console closed (peer)", "us", 1e6, closed);
        PrintSpread("frame, console collapsed", "us", 1e6, collapsed);
        PrintSpread("frame, console open on its FPS page", "us", 1e6, open);
        PrintSpread("share of frames changing the screen: closed", "%", 100, closedChanged);
        PrintSpread("  collapsed", "%", 100, collapsedChanged);
        PrintSpread("  open on its FPS page", "%", 100, openChanged);
        const auto more = bench::SpreadOf(extra);
        std::printf("%-36s %10.4f ms (%.4f-%.4f), goal under 0.2 ms\n", "frame, open minus closed", more.median * 1e3,
                    more.low * 1e3, more.high * 1e3);
        PrintSpread("log line, LogConsole handler", "ns", 1e9, handler);
        PrintSpread("log line, pool get + copy (peer)", "ns", 1e9, peer);
        const auto r = bench::SpreadOf(ratio);
        std::printf("%-36s %10.2fx (%.2f-%.2f), goal within 2x\n", "log line, handler / peer", r.median, r.low, r.high);
        Msg::ClosePerfanalyzerUI::Send();
        frame();
        pa::PerfAnalyzerAgent::Dispose();
        frame();
    }
    return status;
}
