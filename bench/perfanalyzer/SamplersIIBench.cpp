// The analyzer's second-round samplers against bare peers, in one run:
//   screenshot: the launch screen drawn at 1280 x 720, then captured into a render texture, read
//               back, encoded as JPEG at quality 50 and packed with GZip, as the screenshot feature
//               does them, against a bare tjCompress2 (same pixels, quality, subsampling and row
//               order) plus a zlib GZip at the same level (target within 1.1x);
//   log line:   the log capture's threaded handler (the engine's log signal raised with the
//               feature subscribed), against a bare bounded locked queue push (target within 1.5x);
//   recorder:   SetCustomRecorder, against a bare hash-map maximum (target within 1.5x).
// Five runs, each the best of five rounds of ours and of the peer's, taken in turn; printed are the
// medians of the runs with their spread, the ratio's median and spread, and the machine's load.
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Application.h"
#include "BenchApplication.h"
#include "BenchReport.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "Json.h"
#include "MainThread.h"
#include "ManualClock.h"
#include "Player.h"
#include "Render/AsyncGPUReadback.h"
#include "Render/ImageConversion.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenCapture.h"
#include "Render/ScreenRenderer.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Screen.h"
#include "Transform.h"
#include "UI/Text.h"
#include "UI/UiTypes.h"

namespace {

namespace pa = zantrel::perfanalyzer;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr int kRounds = 5;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One measure over the runs: each run's best round of ours and of the peer's.
struct Measure {
    std::vector<double> ours, peer, ratio;
    void Add(double o, double p) {
        ours.push_back(o);
        peer.push_back(p);
        ratio.push_back(o / p);
    }
};

// `ours` and `peer` run one round and return its seconds.
template <class O, class P>
void Run(Measure& m, O&& ours, P&& peer) {
    double bestOurs = 1e300, bestPeer = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        bestOurs = std::min(bestOurs, ours());
        bestPeer = std::min(bestPeer, peer());
    }
    m.Add(bestOurs, bestPeer);
}

void Report(const char* what, const char* ours, const char* peer, const Measure& m, double target) {
    const auto o = bench::SpreadOf(m.ours), p = bench::SpreadOf(m.peer), r = bench::SpreadOf(m.ratio);
    std::printf(
        "%-11s %-34s %9.1f us (%.1f-%.1f) | %-28s %9.1f us (%.1f-%.1f) | x%.2f (%.2f-%.2f), target within %.1fx\n",
        what, ours, o.median * 1e6, o.low * 1e6, o.high * 1e6, peer, p.median * 1e6, p.low * 1e6, p.high * 1e6,
        r.median, r.low, r.high, target);
}

void ReportPart(const char* what, const std::vector<double>& seconds) {
    const auto s = bench::SpreadOf(seconds);
    std::printf("%-11s %-34s %9.1f us (%.1f-%.1f)\n", "", what, s.median * 1e6, s.low * 1e6, s.high * 1e6);
}

std::vector<unsigned char> GzipPeer(const unsigned char* data, unsigned long size) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // the feature packs at level 6
    std::vector<unsigned char> out(deflateBound(&stream, size) + 32);
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The launch screen without its behaviour, its texts filled as during a download: a screen with
// pictures, boxes and text rather than an empty one.
bool DrawLaunchScreen(std::shared_ptr<engine::GameObject>& root) {
    const auto file = engine::Resources::Root() / "Base" / "UIGameLanuchInfo.prefab.json";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return false;
    auto json = runtime::Json::parse(text);
    auto& components = json["components"];
    if (components.is_array())
        components.erase(std::remove_if(components.begin(), components.end(),
                                        [](const runtime::Json& c) { return c.value("type", "") == "GameLaunchInfo"; }),
                         components.end());
    std::string error;
    auto tpl = engine::Template::Create("Base/UIGameLanuchInfo", json, nullptr, &error);
    root = tpl ? engine::Template::Instantiate(tpl, {}, &error) : nullptr;
    if (!root) return false;
    if (auto dialog = root->transform()->Find("DialogBox")) dialog->gameObject()->SetActive(false);
    const auto set = [&](const char* path, const char* value) {
        if (auto t = root->transform()->Find(path))
            if (auto label = t->gameObject()->GetComponent<engine::Text>()) label->setText(value);
    };
    set("TxtLoading", "下载资源并缓存本地 速度: 912.34 KB/s - 尺寸:5/12MB");
    set("TxtLoadingPercent", "剩余时间:321秒 进度:46%");
    set("TxtTaskTip", "B.demo => D.demo【2a32370c.bundle - 4/60】");
    set("TxtTip", "  V.4.3.11 U.1798397178-79604d0fe78a419 T.1798397178");
    engine::ScreenRenderer::EnsureUpToDate();
    return true;
}

}  // namespace

int main() {
    if (!bench::Optimised("perfanalyzer_samplers_bench")) return bench::kNotOptimised;
    const bench::BenchApplication application("zt-perfanalyzer-samplers-bench");
    engine::ScreenSettings screen;
    screen.width = kWidth;
    screen.height = kHeight;
    engine::Screen::Configure(screen);
    engine::UiTypes::RegisterAll();
    engine::Player player;
    auto& clock = *player.manualClock();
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
        std::fprintf(stderr, "perfanalyzer_samplers_bench: the analyzer did not start\n");
        return 1;
    }
    std::shared_ptr<engine::GameObject> launchScreen;
    if (!DrawLaunchScreen(launchScreen)) {
        std::fprintf(stderr, "perfanalyzer_samplers_bench: the launch screen did not load\n");
        return 1;
    }
    frameAt(t + 0.02);

    // Screenshot: capture and read-back request, then (in the read-back's completion, on the data
    // it hands over, as the feature does) JPEG and GZip.
    Measure shot;
    std::vector<double> captureParts, readbackParts, encodeParts, packParts;
    std::size_t oursBytes = 0, peerBytes = 0;
    std::vector<std::uint8_t> oursJpeg, peerJpeg;
    bool completed = true;
    const auto oursShot = [&] {
        const auto start = Clock::now();
        auto rt = engine::RenderTexture::GetTemporary(kWidth, kHeight);
        engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt);
        const double capture = Seconds(start);
        double encode = 0, pack = 0;
        bool done = false;
        const auto requested = Clock::now();
        engine::AsyncGPUReadback::Request(
            rt, 0, engine::TextureFormat::RGBA32, [&](engine::AsyncGPUReadbackRequest& request) {
                const auto encodeStart = Clock::now();
                const auto jpg = engine::ImageConversion::EncodeArrayToJPG(
                    request.GetData(), engine::TextureFormat::RGBA32, kWidth, kHeight, 0, 50);
                encode = Seconds(encodeStart);
                oursJpeg = jpg;
                const auto packStart = Clock::now();
                oursBytes = pa::PerfAnalyzerGZIP::GZipBytes(jpg, static_cast<int>(jpg.size())).size();
                pack = Seconds(packStart);
                done = true;
            });
        const double readback = Seconds(requested);
        frameAt(t + 0.02);  // the read-back completes after the frame
        frameAt(t + 0.02);
        engine::RenderTexture::ReleaseTemporary(rt);
        completed = completed && done;
        captureParts.push_back(capture);
        readbackParts.push_back(readback);
        encodeParts.push_back(encode);
        packParts.push_back(pack);
        return capture + readback + encode + pack;
    };
    tjhandle tj = tjInitCompress();
    const auto peerShot = [&] {
        const auto pixels = engine::ScreenRenderer::framebuffer().bytes();  // the same pixels, bottom row first
        const auto start = Clock::now();
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        tjCompress2(tj, pixels.data(), kWidth, 0, kHeight, TJPF_RGBA, &buffer, &size, TJSAMP_420, 50, TJFLAG_BOTTOMUP);
        peerBytes = GzipPeer(buffer, size).size();
        const double s = Seconds(start);
        peerJpeg.assign(buffer, buffer + size);
        tjFree(buffer);
        frameAt(t + 0.02);  // as after ours, so both start alike
        frameAt(t + 0.02);
        return s;
    };

    // Log lines: 20 a round (the capture's bound), drained by a frame between rounds.
    Measure log;
    constexpr int kLines = 20;
    const std::string line = "bench log line with some text";
    const std::string stack;
    const auto oursLog = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kLines; ++i)
            engine::Application::logMessageReceivedThreaded().Invoke(line, stack, engine::LogType::Log);
        const double s = Seconds(start);
        frameAt(t + 0.02);
        return s;
    };
    struct Line {
        std::string condition, stackTrace;
        engine::LogType type;
    };
    std::mutex queueMutex;
    std::deque<Line> queue;
    const auto peerLog = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            std::lock_guard lock(queueMutex);
            if (queue.size() < 20) queue.push_back({line, stack, engine::LogType::Log});
        }
        const double s = Seconds(start);
        queue.clear();
        frameAt(t + 0.02);  // as after ours, so both start alike
        return s;
    };

    // Recorders: 10000 values over 50 keys, a period closed between rounds.
    Measure recorder;
    constexpr int kValues = 10000;
    std::vector<std::int32_t> keys;
    for (int i = 0; i < 50; ++i)
        keys.push_back(pa::PerfAnalyzerKey::StringToHash("bench.recorder." + std::to_string(i)));
    const auto oursRecorder = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kValues; ++i)
            pa::PerfAnalyzerAgent::SetCustomRecorder(keys[static_cast<std::size_t>(i % 50)], static_cast<float>(i));
        const double s = Seconds(start);
        frameAt(t + 0.6);
        return s;
    };
    std::unordered_map<std::int32_t, float> maxima;
    const auto peerRecorder = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kValues; ++i) {
            float& v = maxima[keys[static_cast<std::size_t>(i % 50)]];
            v = std::max(v, static_cast<float>(i));
        }
        const double s = Seconds(start);
        maxima.clear();
        frameAt(t + 0.6);  // as after ours, so both start alike
        return s;
    };

    for (int run = 0; run < kRuns; ++run) {
        Run(shot, oursShot, peerShot);
        Run(log, oursLog, peerLog);
        Run(recorder, oursRecorder, peerRecorder);
    }
    tjDestroy(tj);
    pa::PerfAnalyzerAgent::Dispose();
    if (!completed) {
        std::fprintf(stderr, "perfanalyzer_samplers_bench: a read-back did not complete\n");
        return 1;
    }
    if (oursJpeg != peerJpeg) {  // same pixels, quality and row order must give the same file
        std::fprintf(stderr, "perfanalyzer_samplers_bench: the screenshot's JPEG differs from the peer's\n");
        return 1;
    }

    std::printf("median of %d runs (spread), each the best of %d rounds\n", kRuns, kRounds);
    bench::PrintLoad();
    Report("screenshot", "capture + read-back + JPEG + GZip", "tjCompress2 + zlib (peer)", shot, 1.1);
    ReportPart("of which: capture", captureParts);
    ReportPart("          read-back request", readbackParts);
    ReportPart("          JPEG", encodeParts);
    ReportPart("          GZip", packParts);
    std::printf("%-11s %-34s %9zu B | %-28s %9zu B (the same %zu B JPEG)\n", "", "packed size", oursBytes,
                "packed size (peer)", peerBytes, oursJpeg.size());
    Report("log line", "threaded log handler (x20)", "bounded locked queue (peer)", log, 1.5);
    Report("recorder", "SetCustomRecorder (x10000)", "hash-map maximum (peer)", recorder, 1.5);
    return 0;
}
