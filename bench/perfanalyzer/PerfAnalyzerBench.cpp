// The performance analyzer's costs on the main thread, headless on a manual clock with the logic
// step on the main thread (so every measure is of this thread only):
//   sample:  BeginSample + EndSample, ns per event, against a bare clock read and one event write
//            into a pre-sized ring (the peer); allocations counted in the steady state;
//   traffic: NetworkIn, ns per event, against a bare push of the same event into a locked queue;
//   frame:   a plain frame and a period-closing frame of the whole analyzer, us, against 1 % of a
//            16.7 ms frame;
//   logic:   one logic step folding 10000 events over 250 signs, us, against 1 ms.
// Each is the best of five rounds.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Application.h"
#include "BenchApplication.h"
#include "BenchReport.h"
#include "MainThread.h"
#include "ManualClock.h"
#include "Player.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Screen.h"
#include "Time.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Counts every allocation of the process.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace pa = zantrel::perfanalyzer;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

// Best of five rounds of `measured`, each followed by the untimed `after`.
template <class F, class G>
double Best(F&& measured, G&& after) {
    double best = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = Clock::now();
        measured();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        after();
    }
    return best;
}

struct Event {
    std::uint8_t type = 0;
    std::string key;
    float time = 0.0f;
};

}  // namespace

int main() {
    if (!bench::Optimised("perfanalyzer_bench")) return bench::kNotOptimised;
    const bench::BenchApplication application("zt-perfanalyzer-bench");
    engine::Screen::Configure(engine::ScreenSettings{});
    engine::Player player;
    auto& clock = *player.manualClock();
    // The configuration closes switch 4: the logic step runs on this thread.
    pa::PerfanalyzerConfigManager::SetTransportOverride(
        [](net::HttpRequest, pa::PerfanalyzerConfigManager::Completion done) {
            net::HttpResponse response;
            response.status = 200;
            response.body = R"({"feature":"4","device_level":"0","time":"0"})";
            engine::MainThread::Post([done = std::move(done), response] { done(response); });
        });
    double t = 0.0;
    const auto frameAt = [&](double at) {
        clock.Set(t = at);
        player.RunFrame();
    };
    pa::PerfAnalyzerAgent::Init("AbCdEfGhIjKlMnOpQrStUv12", pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "bench", false);
    frameAt(0.25);
    frameAt(0.5);
    frameAt(1.0);
    frameAt(1.01);
    if (!pa::PerfAnalyzer::IsInit()) {
        std::fprintf(stderr, "perfanalyzer_bench: the analyzer did not start\n");
        return 1;
    }
    const auto closePeriod = [&] {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) frameAt(t + 0.1);
    };

    // Sample pairs: 4000 pairs a period (8000 events), a closed period after each round.
    constexpr int kPairs = 4000;
    const std::string key = "Bench.Sample.Key.Name";
    closePeriod();
    closePeriod();
    long long sampleAllocs = 0;
    const double oursSample = Best(
        [&] {
            const long long before = g_allocations.load();
            for (int i = 0; i < kPairs; ++i) {
                pa::PerfAnalyzerAgent::BeginSample(key);
                pa::PerfAnalyzerAgent::EndSample(key);
            }
            sampleAllocs = g_allocations.load() - before;
        },
        closePeriod);
    // The peer: the clock read and the event write alone.
    std::vector<Event> ring(20000);
    int write = 0;
    const double peerSample = Best(
        [&] {
            for (int i = 0; i < kPairs; ++i) {
                for (int e = 0; e < 2; ++e) {
                    auto& ev = ring[static_cast<std::size_t>(write++ % 20000)];
                    ev.type = static_cast<std::uint8_t>(e);
                    ev.key = key;
                    ev.time = static_cast<float>(engine::Time::realtimeSinceStartupAsDouble());
                }
            }
        },
        closePeriod);

    // Traffic: 5000 events, then a period.
    constexpr int kEvents = 5000;
    const std::string sign = "move";
    const double oursTraffic = Best(
        [&] {
            for (int i = 0; i < kEvents; ++i) pa::PerfAnalyzerAgent::NetworkIn(sign, 64);
        },
        closePeriod);
    std::mutex queueMutex;
    struct Message {
        std::uint8_t type;
        std::string id;
        int bytes;
    };
    std::vector<Message> queue;
    queue.reserve(1024);
    const double peerTraffic = Best(
        [&] {
            for (int i = 0; i < kEvents; ++i) {
                std::lock_guard lock(queueMutex);
                queue.push_back(Message{0, sign, 64});
            }
        },
        [&] {
            queue.clear();
            closePeriod();
        });

    // Frames: plain ones and closing ones.
    constexpr int kFrames = 200;
    double plain = 1e300;
    double closing = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        closePeriod();
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i) frameAt(t + 0.02);  // 0.4 s: no period closes
        plain = std::min(plain, std::chrono::duration<double>(Clock::now() - start).count() / 20);
        for (int i = 0; i < kFrames / kRounds; ++i) {
            frameAt(t + 0.02);
        }
        const auto index = pa::PerfAnalyzer::FrameIndex();
        clock.Set(t += 0.6);
        const auto closeStart = Clock::now();
        player.RunFrame();
        const double once = std::chrono::duration<double>(Clock::now() - closeStart).count();
        if (pa::PerfAnalyzer::FrameIndex() != index) closing = std::min(closing, once);
    }
    // The same frames without the analyzer.
    pa::PerfAnalyzerAgent::Dispose();
    frameAt(t + 0.02);
    double bare = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i) frameAt(t + 0.02);
        bare = std::min(bare, std::chrono::duration<double>(Clock::now() - start).count() / 20);
    }

    // A logic step: 10000 events over 250 signs folded into the tables.
    pa::PerfAnalyzerAgent::Init("AbCdEfGhIjKlMnOpQrStUv12", pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "bench", false);
    frameAt(t + 0.25);
    frameAt(t + 0.25);
    frameAt(t + 0.6);
    frameAt(t + 0.01);
    std::vector<std::string> signs;
    for (int i = 0; i < 250; ++i) signs.push_back("sign." + std::to_string(i));
    double logic = 1e300;
    for (int r = 0; r < kRounds && pa::PerfAnalyzerFrame::Running(); ++r) {
        closePeriod();
        for (int i = 0; i < 10000; ++i) pa::PerfAnalyzerAgent::NetworkIn(signs[static_cast<std::size_t>(i % 250)], 100);
        const auto start = Clock::now();
        pa::PerfAnalyzerFrame::Running()->LogicStep();
        logic = std::min(logic, std::chrono::duration<double>(Clock::now() - start).count());
    }
    pa::PerfAnalyzerAgent::Dispose();

    const double sampleNs = oursSample / (2.0 * kPairs) * 1e9;
    const double samplePeerNs = peerSample / (2.0 * kPairs) * 1e9;
    const double trafficNs = oursTraffic / kEvents * 1e9;
    const double trafficPeerNs = peerTraffic / kEvents * 1e9;
    std::printf("%-22s %-22s %10.1f ns | %-30s %10.1f ns | x%.2f (target within 1.5x)\n", "sample event",
                "Begin/EndSample", sampleNs, "clock read + ring write (peer)", samplePeerNs, sampleNs / samplePeerNs);
    std::printf("%-22s %-22s %10lld    | allocations in %d steady-state pairs\n", "sample allocations", "",
                sampleAllocs, kPairs);
    std::printf("%-22s %-22s %10.1f ns | %-30s %10.1f ns | x%.2f (target within 1.5x)\n", "traffic event", "NetworkIn",
                trafficNs, "locked queue push (peer)", trafficPeerNs, trafficNs / trafficPeerNs);
    std::printf("%-22s %-22s %10.1f us | %-30s %10.1f us | budget 167 us (1%% of 16.7 ms)\n", "plain frame",
                "with the analyzer", plain * 1e6, "without it (peer)", bare * 1e6);
    std::printf("%-22s %-22s %10.1f us | %-30s %10.1f us | budget 167 us (1%% of 16.7 ms)\n", "period-closing frame",
                "with the analyzer", closing * 1e6, "without it (peer)", bare * 1e6);
    std::printf("%-22s %-22s %10.1f us | budget 1000 us\n", "logic step", "10000 events, 250 signs", logic * 1e6);
    return 0;
}
